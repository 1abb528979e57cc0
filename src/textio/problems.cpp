/*
 * Writes each message to standard error as one line, printProblem by way of printNotice.
 */
#include "textio/problems.h"

#include "textio/text_streams.h"

namespace lexiweave {

void printProblem(QStringView toolShortName, const QString &text)
{
    printNotice(toolShortName.toString() + QStringLiteral(": ") + text);
}

void printNotice(const QString &text)
{
    QString line = text;
    // CR LF goes first, so it becomes one space, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    printToStandardError(QStringLiteral("lexiweave-cli: %1\n").arg(line));
}

} // namespace lexiweave
