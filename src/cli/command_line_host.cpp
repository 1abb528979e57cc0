/*
 * Answers a text tool's requests during one command-line run from values fixed beforehand, and
 * holds its result until collected. setResultsText() fills what takeResults() later empties.
 * Problems go another way: showErrorReport() chooses the wording, tell() puts the subject in
 * front, and printProblem() writes the line to standard error.
 */
#include "cli/command_line_host.h"

#include "cli/text_streams.h"
#include "common/application_folder.h"

#include <QProcess>

namespace lexiweave {

CommandLineHost::CommandLineHost(const CatalogueEntry &tool, QString input, QMap<QString, QString> answers,
                                 QString secondText, Wording wording)
    : m_tool(tool), m_input(std::move(input)), m_answers(std::move(answers)), m_secondText(std::move(secondText)),
      m_wording(std::move(wording))
{
}

QString CommandLineHost::takeResults()
{
    // Only the text goes: m_hasResults stays true, so hasResults() still tells that the tool set a
    // result.
    return std::exchange(m_results, QString());
}

void CommandLineHost::setResultsText(const QString &text)
{
    m_results = text;
    m_hasResults = true;
}

void CommandLineHost::tell(const QString &text)
{
    printProblem(m_tool.shortName, m_wording.subject.isEmpty() ? text : m_wording.subject + QStringLiteral(": ") + text);
}

void CommandLineHost::showErrorReport(const ErrorReport &report)
{
    const QString where = QStringLiteral("line %1 of %2").arg(QString::number(report.line), report.procedurePath);
    const QString plain = report.plainDescription.isEmpty() ? report.description : report.plainDescription;
    // Tested before the two modes, so that running out of memory reads the same in each.
    if (report.description == outOfMemoryDescription)
        tell(outOfMemoryText);
    else if (m_wording.exact)
        tell(where + QStringLiteral(": ") + report.description);
    else if (m_wording.debug)
        tell(plain + QStringLiteral(" (") + where + QStringLiteral(": ") + report.description + u')');
    else
        tell(plain);
}

void CommandLineHost::waitForConverter(QProcess &converter)
{
    // Nothing else to do meanwhile: wait on the process itself.
    converter.waitForFinished(100);
}

QString CommandLineHost::applicationFolder() const
{
    // Qualified, because the bare name would find this member and call it without end.
    return lexiweave::applicationFolder();
}

void printProblem(QStringView toolShortName, const QString &text)
{
    QString line = text;
    // The pair goes first: "a\r\nb" becomes "a b", where replacing CR and LF singly would leave
    // two spaces.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    printToStandardError(QStringLiteral("lexiweave-cli: %1: %2\n").arg(toolShortName, line));
}

} // namespace lexiweave
