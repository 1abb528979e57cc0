#include "cli/command_line_host.h"

#include "cli/text_streams.h"
#include "common/application_folder.h"

CommandLineHost::CommandLineHost(const CatalogueEntry &tool, QString input, QStringList answers, QString secondText)
    : m_tool(tool), m_input(std::move(input)), m_answers(std::move(answers)), m_secondText(std::move(secondText))
{
}

QString CommandLineHost::takeResults()
{
    return std::exchange(m_results, QString());
}

void CommandLineHost::setResultsText(const QString &text)
{
    m_results = text;
    m_hasResults = true;
}

void CommandLineHost::showMessage(const QString &text)
{
    // Success is told by the exit status alone.
    if (text == u"Done.")
        return;
    printProblem(m_tool.shortName, text);
    m_failed = true;
}

void CommandLineHost::showErrorReport(const ErrorReport &report)
{
    m_failed = true;
    if (report.description == outOfMemoryDescription)
        return printProblem(m_tool.shortName, outOfMemoryText);
    printProblem(m_tool.shortName, QStringLiteral("line %1 of %2: %3")
                                       .arg(QString::number(report.line), report.procedurePath, report.description));
}

QString CommandLineHost::prompt(const QString &, const QString &)
{
    // The options come in the order the tool asks; one left out is a Cancel.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

QString CommandLineHost::applicationFolder() const
{
    return ::applicationFolder();
}

void printProblem(QStringView toolShortName, const QString &text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    printToStandardError(QStringLiteral("lexiweave-cli: %1: %2\n").arg(toolShortName, line));
}
