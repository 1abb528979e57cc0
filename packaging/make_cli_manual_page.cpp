// Build step: writes lexiweave-cli's manual page from its template, with
// every tool described in the manual's own words and options.
#include "cli/command_line.h"
#include "tools/tool_manual.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace lexiweave;

namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line that
// starts as a request.
QString roff(QStringView text)
{
    QString escaped = text.toString();
    // Backslashes go first; done second, this would also escape the backslash just put before each
    // hyphen. The text a\b-c comes out as a\eb\-c.
    escaped.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    // The \& prints nothing but keeps the dot or quote from being the first character, where roff
    // looks for a request. Only the start of the whole string is checked, so text of several lines
    // has to go through linesOf.
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\''))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

// Splits before escaping so that each line gets its own check for a leading dot or quote. A text
// that ends in a newline yields a blank last line as well.
QString linesOf(QStringView text)
{
    QString lines;
    for (QStringView line : text.split(u'\n'))
        lines += roff(line) + u'\n';
    return lines;
}

QString toolSection(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    // The synopsis alternates bold words and italic values:
    // .BI "column \-\-delimiter " "TEXT" " \-\-column " "N"
    QStringList synopsis{roff(tool.shortName)};
    QString call = QStringLiteral("lexiweave\\-cli ") + roff(tool.shortName);
    const QStringList asked = tool.promptOptionNames();
    for (const QCommandLineOption &option : toolOptions(tool)) {
        const QString name = option.names().constLast();
        // The position among the prompt options also picks the example's answer, so the two lists
        // must keep the same order.
        const qsizetype answer = asked.indexOf(name);
        if (answer < 0 && name != u"second")
            continue;
        // Each option lengthens the current bold part, then adds its italic value and a new empty
        // bold part: two options leave five parts, the last one empty.
        synopsis.last() += QStringLiteral(" \\-\\-%1 ").arg(roff(name));
        synopsis << roff(option.valueName()) << QString();
        call += answer >= 0 ? QStringLiteral(" \\-\\-%1 '%2'").arg(roff(name), roff(manual.example.answers[answer]))
                            : QStringLiteral(" \\-\\-second second.txt");
    }
    QString heading = synopsis.size() == 1 ? QStringLiteral(".B ") + synopsis.first() : QStringLiteral(".BI");
    if (synopsis.size() > 1) {
        // Drops that empty last part, which would otherwise show up as a pair of quotes with
        // nothing inside.
        synopsis.removeLast();
        for (const QString &part : synopsis)
            heading += QStringLiteral(" \"") + part + u'"';
    }
    QString section = QStringLiteral(".TP\n") + heading + u'\n' + roff(tool.name) + QStringLiteral(".\n") + roff(manual.does)
        + QStringLiteral("\n.IP\nExample:\n.nf\n");
    if (tool.asksForSecondText)
        section += QStringLiteral("second.txt:\n") + linesOf(manual.example.secondText);
    section += QStringLiteral("input:\n") + linesOf(manual.example.before);
    return section + call + QStringLiteral(":\n") + linesOf(manual.example.after) + QStringLiteral(".fi\n");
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
    // Takes off the newline after the last .fi, leaving the line end to what follows the marker in
    // the template.
    tools.chop(1);
    const QByteArray page = QString::fromUtf8(in.readAll()).replace(QStringLiteral("@TOOLS@"), tools).toUtf8();
    // QSaveFile replaces the old page only on commit, so a failed write leaves it as it was.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit()) {
        std::fprintf(stderr, "make_cli_manual_page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
