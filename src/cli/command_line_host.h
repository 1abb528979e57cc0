#pragma once

#include "tools/tool_catalogue.h"
#include "tools/tool_host.h"

#include <QStringList>

// The tools' view of one command-line call: the text read from files or
// standard input, the options as the prompts' answers, the second text as
// the dialog's. Messages other than "Done." and error reports go to standard
// error as one line each, and make the call fail.
class CommandLineHost : public ToolHost
{
public:
    struct Wording
    {
        bool exact = false;  // reports as the window words them
        bool debug = false;  // plain words, then the procedure and step
        QString subject;     // the file a problem is about, when there are several
    };

    CommandLineHost(const CatalogueEntry &tool, QString input, QStringList answers, QString secondText,
                    Wording wording);

    bool failed() const { return m_failed; }
    bool hasResults() const { return m_hasResults; }
    // Hands the result over, leaving none behind.
    QString takeResults();
    // Frees the input once the run is over.
    void dropInput() { m_input.clear(); }
    void setConverterTimeLimit(std::optional<std::chrono::milliseconds> limit) { m_converterTimeLimit = limit; }

    QString inputText() const override { return m_input; }
    bool inputIsEmpty() const override { return m_input.isEmpty(); }
    QString selectedToolName() const override { return m_tool.name.toString(); }
    void setResultsText(const QString &text) override;
    void setPointer(Pointer) override {}
    void showMessage(const QString &text) override;
    void showErrorReport(const ErrorReport &report) override;
    QString prompt(const QString &text, const QString &title) override;
    void loadMultilineDialog(const QString &) override {}
    QString showMultilineDialog() override { return m_secondText; }
    QString applicationFolder() const override;
    std::optional<std::chrono::milliseconds> converterTimeLimit() const override { return m_converterTimeLimit; }
    void waitForConverter(QProcess &converter) override;

private:
    void tell(const QString &text);

    const CatalogueEntry &m_tool;
    QString m_input;
    QStringList m_answers;
    QString m_secondText;
    Wording m_wording;
    QString m_results;
    bool m_hasResults = false;
    bool m_failed = false;
    std::optional<std::chrono::milliseconds> m_converterTimeLimit;
};

// What the command line says when memory runs out, wherever that happens.
inline const QString outOfMemoryText = QStringLiteral("out of memory");

// Writes "lexiweave-cli: TOOL: TEXT" as one line to standard error.
void printProblem(QStringView toolShortName, const QString &text);
