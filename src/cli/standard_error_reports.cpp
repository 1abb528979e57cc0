/*
 * Turns the events of a run into lines on standard error. Most go through tell(), which puts the
 * tool's short name and, if there is one, the subject in front; failures and output notices use
 * other printers, since their lines may lack the tool's name. The catalogue entry is kept by
 * reference and must outlive this object.
 */
#include "cli/standard_error_reports.h"

#include "cli/problems.h"

namespace lexiweave {

void StandardErrorReports::tell(const QString &text, const QString &subject) const
{
    printProblem(m_tool.shortName, subject.isEmpty() ? text : subject + QStringLiteral(": ") + text);
}

void StandardErrorReports::readingNotice(const ReadingNotice &notice)
{
    if (m_wording.quiet)
        return;
    const QString at = QString::number(notice.notUtf8At);
    if (notice.reading == NotUtf8Reading::BytesKept)
        tell(QStringLiteral("byte %1 is not UTF-8: it and any like it are kept as they are").arg(at), notice.subject);
    else
        tell(QStringLiteral("read as Windows-1252: byte %1 is not UTF-8").arg(at), notice.subject);
}

void StandardErrorReports::errorReport(const ErrorReport &report, const QString &subject)
{
    const QString where = QStringLiteral("line %1 of %2").arg(QString::number(report.line), report.procedurePath);
    // Without plain words the description stands in, so the debug wording then shows it twice.
    const QString plain = report.plainDescription.isEmpty() ? report.description : report.plainDescription;
    if (report.description == outOfMemoryDescription)
        tell(outOfMemoryText, subject);
    else if (m_wording.exact)
        tell(where + QStringLiteral(": ") + report.description, subject);
    else if (m_wording.debug)
        tell(plain + QStringLiteral(" (") + where + QStringLiteral(": ") + report.description + u')', subject);
    else
        tell(plain, subject);
}

void StandardErrorReports::refusal(const QString &message, const QString &subject)
{
    tell(message, subject);
}

void StandardErrorReports::failure(const Failure &failure)
{
    printFailure(m_tool.shortName, failure);
}

void StandardErrorReports::outOfMemory(const QString &subject)
{
    tell(outOfMemoryText, subject);
}

void StandardErrorReports::notReplaceable(const QString &shownName)
{
    tell(QStringLiteral("only a regular file can be replaced"), shownName);
}

void StandardErrorReports::outputNotice(const OutputNotice &notice)
{
    // Said once an output, whichever tool made them.
    if (notice.loneSurrogates == 1)
        printNotice(notice.subject + QStringLiteral(": a lone surrogate (half of a UTF-16 pair) written as U+FFFD"));
    else
        printNotice(QStringLiteral("%1: %2 lone surrogates (halves of UTF-16 pairs) written as U+FFFD")
                        .arg(notice.subject, QString::number(notice.loneSurrogates)));
}

} // namespace lexiweave
