#pragma once

#include "pipeline/run_reports.h"
#include "tools/tool_host.h"

#include <QMap>

namespace lexiweave {

// The tools' view of one command-line call: the text read from files or
// standard input, the options as the questions' answers, the second text
// read from its file. Error reports go to the run's reports, about
// `subject` (the file, when there are several).
class FilterHost : public ToolHost
{
public:
    // `answers` by the option's name; one left out answers as Cancel does.
    FilterHost(QString input, QMap<QString, QString> answers, QString secondText, RunReports &reports,
               QString subject = QString());
    bool hasResults() const { return m_hasResults; }
    // Hands the result over, leaving none behind.
    QString takeResults();
    // Frees the input once the run is over.
    void dropInput() { m_input.clear(); }
    void setConverterTimeLimit(std::optional<std::chrono::milliseconds> limit) { m_converterTimeLimit = limit; }
    void setFlags(QStringList names) { m_flags = std::move(names); }

    QString inputText() const override { return m_input; }
    bool inputIsEmpty() const override { return m_input.isEmpty(); }
    void setResultsText(const QString &text) override;
    void showErrorReport(const ErrorReport &report) override;
    QString answer(const Question &question) override { return m_answers.value(question.key.toString()); }
    bool hasOption(QStringView name) const override { return m_flags.contains(name); }
    QString secondText(const QString &) override { return m_secondText; }
    QString applicationFolder() const override;
    std::optional<std::chrono::milliseconds> converterTimeLimit() const override { return m_converterTimeLimit; }
    void waitForConverter(QProcess &converter) override;

private:
    QString m_input;
    QMap<QString, QString> m_answers;
    QStringList m_flags;
    QString m_secondText;
    RunReports &m_reports;
    QString m_subject;
    QString m_results;
    bool m_hasResults = false;
    std::optional<std::chrono::milliseconds> m_converterTimeLimit;
};

} // namespace lexiweave
