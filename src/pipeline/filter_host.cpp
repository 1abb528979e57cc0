#include "pipeline/filter_host.h"

#include "common/application_folder.h"
#include "textio/problems.h"

#include <QProcess>

namespace lexiweave {

FilterHost::FilterHost(const CatalogueEntry &tool, QString input, QMap<QString, QString> answers,
                                 QString secondText, Wording wording)
    : m_tool(tool), m_input(std::move(input)), m_answers(std::move(answers)), m_secondText(std::move(secondText)),
      m_wording(std::move(wording))
{
}

QString FilterHost::takeResults()
{
    return std::exchange(m_results, QString());
}

void FilterHost::setResultsText(const QString &text)
{
    m_results = text;
    m_hasResults = true;
}

void FilterHost::tell(const QString &text)
{
    printProblem(m_tool.shortName, m_wording.subject.isEmpty() ? text : m_wording.subject + QStringLiteral(": ") + text);
}

void FilterHost::showErrorReport(const ErrorReport &report)
{
    const QString where = QStringLiteral("line %1 of %2").arg(QString::number(report.line), report.procedurePath);
    const QString plain = report.plainDescription.isEmpty() ? report.description : report.plainDescription;
    if (report.description == outOfMemoryDescription)
        tell(outOfMemoryText);
    else if (m_wording.exact)
        tell(where + QStringLiteral(": ") + report.description);
    else if (m_wording.debug)
        tell(plain + QStringLiteral(" (") + where + QStringLiteral(": ") + report.description + u')');
    else
        tell(plain);
}

void FilterHost::waitForConverter(QProcess &converter)
{
    // Nothing else to do meanwhile: wait on the process itself.
    converter.waitForFinished(100);
}

QString FilterHost::applicationFolder() const
{
    return lexiweave::applicationFolder();
}

} // namespace lexiweave
