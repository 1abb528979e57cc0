/*
 * Serves a tool from values its owner handed in, and holds the result text until it is taken.
 */
#include "pipeline/filter_host.h"

#include "common/application_folder.h"

#include <QProcess>

namespace lexiweave {

FilterHost::FilterHost(QString input, QMap<QString, QString> answers, QString secondText, RunReports &reports,
                       QString subject)
    : m_input(std::move(input)), m_answers(std::move(answers)), m_secondText(std::move(secondText)),
      m_reports(reports), m_subject(std::move(subject))
{
}

QString FilterHost::takeResults()
{
    // `m_hasResults` stays true, so an empty result still differs from none set.
    return std::exchange(m_results, QString());
}

void FilterHost::setResultsText(const QString &text)
{
    m_results = text;
    m_hasResults = true;
}

void FilterHost::showErrorReport(const ErrorReport &report)
{
    m_reports.errorReport(report, m_subject);
}

// Waits 100 ms at most, so a return doesn't mean the converter has finished.
void FilterHost::waitForConverter(QProcess &converter)
{
    // Nothing else to do meanwhile: wait on the process itself.
    converter.waitForFinished(100);
}

QString FilterHost::applicationFolder() const
{
    // Qualified, as the bare name would call this method again without end.
    return lexiweave::applicationFolder();
}

} // namespace lexiweave
