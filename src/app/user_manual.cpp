/*
 * Puts the manual together as one HTML string, section by section, with userManualHtml joining the
 * parts in reading order. The tools and the window's keys come from the same tables the program
 * uses, while the prose around them is written out here. Plain text is escaped at the point where
 * it enters markup, and helpers that return finished markup, such as quoted and preformatted, must
 * not be escaped again. Links inside the page rely on ids that two places spell alike.
 */
#include "app/user_manual.h"

#include "app/window_keys.h"
#include "dialogs/multiline_dialog.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_manual.h"
#include "ui/key_text.h"
#include "ui/text_box.h"

using namespace lexiweave;

namespace {

// Turns <, >, & and the double quote into entities, so a text such as "a < b" shows as typed
// instead of opening a tag.
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

QString quoted(QStringView text)
{
    return QStringLiteral("\u201C%1\u201D").arg(escaped(text));
}

// Serves both the link in the tool list and the id of the tool's heading, which have to match:
// "sort" gives "tool-sort" in both. The short name goes in unescaped, so it must hold no character
// that is special in HTML.
QString anchorOf(const CatalogueEntry &tool)
{
    return QStringLiteral("tool-").append(tool.shortName);
}

// The pre element keeps the line breaks and runs of spaces of an example, which HTML would
// otherwise fold into single spaces.
QString preformatted(QStringView text)
{
    return QStringLiteral("<pre>%1</pre>").arg(escaped(text));
}

QString windowSection()
{
    // A button named after a key gets the key beside it.
    const auto withKey = [](QStringView caption) {
        // The caption is matched against the command text character for character: "Print Results"
        // finds the Ctrl+P entry, while "Clear Text" finds none and stays without a key. Entries
        // with a null buttonName are skipped, as they belong to no button. A caption reworded here
        // but not in the key table loses its key without any error.
        for (const WindowKey &key : windowKeys()) {
            if (key.buttonName && key.command == caption)
                return QStringLiteral("<b>%1</b> (%2)").arg(escaped(caption), keyText(key.key));
        }
        return QStringLiteral("<b>%1</b>").arg(escaped(caption));
    };
    const std::pair<QStringView, QStringView> parts[]{
        {u"Text To Manipulate",
         u"the input box at the top. Type or paste the text, load a file, or drop a file on the window. Every kind "
         u"of line break counts as one."},
        {u"Manipulation Options", u"the list of the fifteen tools. The tool chosen is remembered for the next start."},
        {u"Load Text From Text File",
         u"choose a text file; its text replaces the input box's. UTF-8, UTF-16 with a byte-order mark and "
         u"Windows-1252 files are read."},
        {u"Clear Text", u"empties the input box."},
        {u"Load Sample/Example Text", u"loads the sample text that comes with the program into the input box."},
        {u"Help", u"shows the address to write to for a feature you miss."},
        {u"Start Manipulating",
         u"runs the chosen tool on the text of the input box. A run ends with the message \u201CDone.\u201D"},
        {u"Results",
         u"shows the beginning of the result, greyed: it cannot be typed into, selected or scrolled. Saving, "
         u"printing and copying take the whole result, and a screen reader reads it whole."},
        {u"Save Results As Text File",
         u"writes the whole result into a file you choose, as UTF-8; replacing a file is asked first."},
        {u"Print Results", u"prints the result on the default printer, without a print dialog."},
        {u"Copy Results To Clipboard", u"puts the whole result on the clipboard and says so."},
        {u"Clear Results", u"empties the Results box."},
    };
    QString html = QStringLiteral("<h2 id=\"window\">The window</h2>\n<ul>\n");
    // withKey has already escaped the caption and added its own tags, so only the description is
    // escaped here.
    for (const auto &[caption, text] : parts)
        html += QStringLiteral("<li>%1: %2</li>\n").arg(withKey(caption), escaped(text));
    html += QStringLiteral("</ul>\n");
    // The arg call belongs to this literal alone, not to the html gathered so far. The key comes
    // from Form2, so the manual follows a change made there.
    html += QStringLiteral(
        "<p>Some tools ask one or two short questions. Type the answer and press Return or OK; the answer is "
        "taken exactly as typed, spaces included. Escape or Cancel answers with an empty text, and the tool "
        "goes on with it.</p>\n"
        "<p>Compare Text Lines and Merge Text (Line By Line) ask for a second text in a small window: type or "
        "paste it, then press OK (or %1). Cancel, Escape or closing that window gives an empty second text.</p>\n")
                .arg(keyText(Form2::okKey));
    return html;
}

QString exampleTable(const ToolExample &example)
{
    // Headings and cells grow in step, one of each per column, so that the two table rows stay
    // aligned. Text and Result are there for every example; the two columns between them depend on
    // what the example holds.
    QStringList headings{QStringLiteral("Text")};
    QStringList cells{preformatted(example.before)};
    if (!example.secondText.isEmpty()) {
        headings << QStringLiteral("Second text");
        cells << preformatted(example.secondText);
    }
    QStringList answers;
    // Empty answers are left out, and when nothing remains the whole column goes. Answers "a" and
    // "" give one quoted "a" in the cell.
    for (QStringView answer : example.answers) {
        if (!answer.isEmpty())
            answers << quoted(answer);
    }
    if (!answers.isEmpty()) {
        headings << QStringLiteral("Answers");
        cells << answers.join(QStringLiteral(", "));
    }
    headings << QStringLiteral("Result");
    cells << preformatted(example.after);
    // The separators close one cell and open the next, while the literal supplies the outermost
    // tags. With Text, Answers and Result, two separators make three cells.
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<tr><th>%1</th></tr>\n"
                          "<tr><td>%2</td></tr>\n</table>\n")
        .arg(headings.join(QStringLiteral("</th><th>")), cells.join(QStringLiteral("</td><td>")));
}

QString toolSection(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    // One arg call with three texts fills the markers in a single pass. In chained calls, a "%2"
    // inside a text already put in would be taken for a marker.
    QString html = QStringLiteral("<h3 id=\"%1\">%2</h3>\n<p>%3</p>\n")
                       .arg(anchorOf(tool), escaped(tool.name), escaped(manual.does));
    // Said only when there are neither prompts nor a second text; a tool with just a second text
    // gets that paragraph alone.
    if (manual.promptCount() == 0 && manual.secondText.isEmpty())
        html += QStringLiteral("<p>It asks nothing.</p>\n");
    if (manual.promptCount() > 0) {
        html += QStringLiteral("<p>It asks:</p>\n<ul>\n");
        // promptCount bounds the loop, so entries of prompts beyond it are not read.
        for (int i = 0; i < manual.promptCount(); ++i) {
            const ToolPromptHelp &prompt = manual.prompts[i];
            html += QStringLiteral("<li>%1: %2</li>\n").arg(quoted(prompt.title), escaped(prompt.answer));
        }
        html += QStringLiteral("</ul>\n");
    }
    if (!manual.secondText.isEmpty())
        html += QStringLiteral("<p>Second text: %1</p>\n").arg(escaped(manual.secondText));
    html += QStringLiteral("<p>Example:</p>\n") + exampleTable(manual.example);
    html += QStringLiteral("<p>On the command line: <code>lexiweave-cli %1</code></p>\n").arg(tool.shortName);
    return html;
}

QString toolsSection()
{
    QString html = QStringLiteral(
        "<h2 id=\"tools\">The tools</h2>\n<p>Every tool reads the text of the input box, where each line ends at "
        "a line break, and writes its result into the Results box. Unless a tool says otherwise, capitals and "
        "small letters differ and spaces count. A run ends with \u201CDone.\u201D, also when the result is "
        "empty; a step that fails shows an \u201CApplication Error\u201D report, and the run goes on.</p>\n<ul>\n");
    // The catalogue is walked twice, first for the links and then for the sections, so both come
    // in the same order.
    for (const CatalogueEntry &tool : toolCatalogue())
        html += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n").arg(anchorOf(tool), escaped(tool.name));
    html += QStringLiteral("</ul>\n");
    for (const CatalogueEntry &tool : toolCatalogue())
        html += toolSection(tool);
    return html;
}

QString keysSection()
{
    // Rows hold plain text and are escaped together when the table is written, so markup put in
    // here would show as typed.
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Tab, Shift+Tab"),
         QStringLiteral("move to the next or the previous control, from the text boxes too")},
        {keyText(TextBox::typeTabKey),
         QStringLiteral("types a tab in a text box (a pasted tab stays a tab, too)")},
        {QStringLiteral("Return, Shift+Return"), QStringLiteral("a line break in a text box")},
        {QStringLiteral("Space"), QStringLiteral("presses the button that has the focus")},
        {QStringLiteral("Up, Down, Alt+Down"), QStringLiteral("choose a tool in the list, or open it")},
    };
    // Takes the entries without a button too, so F1 is listed here although windowSection passes
    // over it.
    for (const WindowKey &key : windowKeys())
        rows.append({keyText(key.key), key.command.toString()});
    rows.append({QStringLiteral("Return, Escape"), QStringLiteral("OK and Cancel in a tool's question")});
    rows.append({QStringLiteral("%1, Escape").arg(keyText(Form2::okKey)),
                 QStringLiteral("OK and Cancel in the second-text window")});
    rows.append({QStringLiteral("Escape"), QStringLiteral("closes this manual")});

    QString html = QStringLiteral("<h2 id=\"keys\">Keys</h2>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n"
                                  "<tr><th>Key</th><th>What it does</th></tr>\n");
    // Both columns are escaped, key names included, since a key's text may itself be a character
    // special in HTML.
    for (const auto &[key, what] : rows)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(escaped(key), escaped(what));
    html += QStringLiteral("</table>\n<p>The buttons show their keys in their tooltips.</p>\n");
    return html;
}

QString filesSection()
{
    // The names here are written out, not taken from the code that uses them: "x/o.cjs" stands in
    // ApplySkin as well, and a change there has to be repeated here.
    return QStringLiteral(
        "<h2 id=\"files\">Settings and files</h2>\n<ul>\n"
        "<li>The one setting, the tool last chosen, is stored under the key <code>Operation</code> in "
        "<code>~/.config/Tarnwick/Lexiweave Software.conf</code> (in <code>$XDG_CONFIG_HOME/Tarnwick/</code> "
        "when <code>XDG_CONFIG_HOME</code> is set). Nothing else is stored.</li>\n"
        "<li>The file dialog keeps its own state, such as the last folder, in "
        "<code>~/.config/QtProject.conf</code>.</li>\n"
        "<li>The program's folder (<code>/usr/lib/lexiweave/</code> when installed from the package) holds the "
        "sample text <code>Sample.txt</code> and the accent converter <code>Dediacrit</code>. Two optional files "
        "there change the window: <code>x/o.cjs</code>, a Qt style sheet (the window and its frames then take "
        "the desktop's button colour), and <code>HAND-M.CUR</code>, a Windows pointer picture shown over the "
        "buttons.</li>\n</ul>\n"
        "<h2 id=\"command-line\">The command line</h2>\n"
        "<p><code>lexiweave-cli</code> runs the same tools on files and pipes, with the answers as options: "
        "<code>lexiweave-cli --list</code> names the tools, <code>lexiweave-cli TOOL --help</code> shows a tool's "
        "options. See the manual page <code>lexiweave-cli(1)</code>.</p>\n");
}

} // namespace

QString userManualHtml()
{
    // The count "fifteen" is fixed text here and in windowSection, while toolsSection follows the
    // catalogue; a tool added or removed means editing both. The "#keys" link needs the id that
    // keysSection gives its heading.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Lexiweave Manual</title>\n</head>\n<body>\n<h1>Lexiweave Manual</h1>\n"
               "<p>Lexiweave reshapes plain text. Put a text into the box at the top, choose one of the fifteen "
               "tools, press Start Manipulating, answer the tool's questions if it asks any, and read the result "
               "in the Results box; then save, print or copy it. Everything can be done with the keyboard alone "
               "(see <a href=\"#keys\">Keys</a>).</p>\n")
           + windowSection() + toolsSection() + keysSection() + filesSection()
           + QStringLiteral("</body>\n</html>\n");
}
