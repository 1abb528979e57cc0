/*
 * Writes every notice through printNotice, which adds the program's name and keeps it to one line;
 * the other functions only choose what stands between that name and the text.
 */
#include "cli/problems.h"

#include "textio/standard_streams.h"

namespace lexiweave {

namespace {

// "Cannot write" as "cannot write"; a word in capitals stays.
QString lowerFirst(QString text)
{
    // Both letters are tested: Cannot becomes cannot, while UTF-8 keeps its capitals.
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

void printNotice(const QString &text)
{
    QString line = text;
    // CR LF goes first, or the pair would leave two spaces.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    printToStandardError(QStringLiteral("lexiweave-cli: %1\n").arg(line));
}

void printProblem(QStringView toolShortName, const QString &text)
{
    printNotice(toolShortName.toString() + QStringLiteral(": ") + text);
}

void printFailure(QStringView toolShortName, const Failure &failure)
{
    if (const auto *file = dynamic_cast<const FileFailure *>(&failure))
        printNotice(file->fileProblem());
    else
        printProblem(toolShortName, lowerFirst(failure.description()));
}

void printFileProblem(const QString &shownName, const QString &reason)
{
    printNotice(shownName + QStringLiteral(": ") + reason);
}

} // namespace lexiweave
