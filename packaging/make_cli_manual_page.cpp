// Build step: writes lexiweave-cli's manual page from its template, with
// every tool described in the manual's own words and options.
#include "cli/command_line.h"
#include "tools/tool_manual.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

using namespace lexiweave;

namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line that
// starts as a request.
QString roff(QStringView text)
{
    QString escaped = text.toString();
    // Backslashes go first: in the other order, the backslash that escapes a hyphen would itself
    // be escaped. For example, a-b\c becomes a\-b\ec.
    escaped.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    // A dot or apostrophe at the start of a line would make roff read it as a request. The \&
    // prefix prints nothing and stops that. Only the start of the whole string is checked, so text
    // of several lines has to come in line by line.
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\''))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

// Lines shown as they are, indented under their heading.
QString exampleBlock(QStringView heading, QStringView lines)
{
    QString block = QStringLiteral(".IP\n") + roff(heading) + QStringLiteral("\n.in +4n\n.EX\n");
    // Each line is escaped on its own, so one that starts with a dot in the middle of an example
    // is protected too. An empty text still gives one empty line.
    for (QStringView line : lines.split(u'\n'))
        block += roff(line) + u'\n';
    return block + QStringLiteral(".EE\n.in\n");
}

// Builds one tool's entry: the synopsis heading, the name and description, a paragraph for each
// flag, then the worked example.
QString toolSection(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    // The synopsis alternates bold words and italic values:
    // .BI "column \-\-delimiter " "TEXT" " \-\-column " "N"
    QStringList synopsis{roff(tool.shortName)};
    // The list keeps an odd length here: words at even places, values at odd ones, and a last word
    // still open for more. With options delimiter TEXT and column N, "column" grows to "column
    // --delimiter ", TEXT, " --column ", N and an empty word (hyphens shown unescaped).
    for (const ToolOption &option : toolOptions(tool)) {
        const bool asked = std::any_of(tool.options.asked.begin(), tool.options.asked.end(),
                                       [&](const ToolOption &question) { return question.name == option.name; });
        if (!asked && !(tool.asksForSecondText && option.name == u"second"))
            continue;
        synopsis.last() += QStringLiteral(" \\-\\-%1 ").arg(roff(option.name));
        synopsis << roff(option.valueName) << QString();
    }
    for (const ToolOption &flag : tool.options.flags)
        synopsis.last() += QStringLiteral(" [\\-\\-%1]").arg(roff(flag.name));
    // Without flags, the word opened after the last value stays empty and is dropped. A tool
    // without values keeps its single part, which takes .B below.
    if (synopsis.size() > 1 && synopsis.last().isEmpty())
        synopsis.removeLast();
    QString heading = synopsis.size() == 1 ? QStringLiteral(".B ") + synopsis.first() : QStringLiteral(".BI");
    if (synopsis.size() > 1) {
        // The quotes keep the spaces inside a part. Unquoted, .BI would split at them and its bold
        // and italic would fall out of step.
        for (const QString &part : synopsis)
            heading += QStringLiteral(" \"") + part + u'"';
    }
    QString section = QStringLiteral(".TP\n") + heading + u'\n' + roff(tool.name) + QStringLiteral(".\n") + roff(toolDoes(tool));
    for (const ToolOption &flag : tool.options.flags)
        section += QStringLiteral("\n.IP\n.B \\-\\-%1\n").arg(roff(flag.name)) + roff(flag.description);
    section += QStringLiteral("\n.IP\nExample:\n");
    if (tool.asksForSecondText)
        section += exampleBlock(u"second.txt:", manual.example.secondText);
    return section + exampleBlock(u"input:", manual.example.before) + exampleBlock(u"call:", exampleCall(tool))
        + exampleBlock(u"output:", manual.example.after);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: make_cli_manual_page TEMPLATE OUTPUT_FILE\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_cli_manual_page: cannot read %s\n", argv[1]);
        return 1;
    }
    QString tools;
    for (const CatalogueEntry &tool : toolCatalogue())
        tools += toolSection(tool);
    // Each section ends in a line break, and the last one is cut so that the template's own text
    // follows the placeholder directly.
    tools.chop(1);
    const QByteArray page = QString::fromUtf8(in.readAll()).replace(QStringLiteral("@TOOLS@"), tools).toUtf8();
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // QSaveFile replaces the target only at commit(), so a failed or short write leaves an earlier
    // page as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit()) {
        std::fprintf(stderr, "make_cli_manual_page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
