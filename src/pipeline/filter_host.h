#pragma once

#include "common/failure.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_host.h"

#include <QMap>


namespace lexiweave {

// The tools' view of one command-line call: the text read from files or
// standard input, the options as the questions' answers, the second text
// read from its file. Error reports go to standard error as one line each.
class FilterHost : public ToolHost
{
public:
    struct Wording
    {
        bool exact = false;  // reports as the window words them
        bool debug = false;  // plain words, then the procedure and step
        QString subject;     // the file a problem is about, when there are several
    };

    // `answers` by the option's name; one left out answers as Cancel does.
    FilterHost(const CatalogueEntry &tool, QString input, QMap<QString, QString> answers, QString secondText,
                    Wording wording);

    // Writes a problem with the run as one line to standard error.
    void tell(const QString &text);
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
    const CatalogueEntry &m_tool;
    QString m_input;
    QMap<QString, QString> m_answers;
    QStringList m_flags;
    QString m_secondText;
    Wording m_wording;
    QString m_results;
    bool m_hasResults = false;
    std::optional<std::chrono::milliseconds> m_converterTimeLimit;
};

} // namespace lexiweave
