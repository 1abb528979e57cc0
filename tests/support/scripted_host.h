#pragma once

#include "tools/run_command.h"
#include "tools/tool_host.h"

#include <QList>
#include <QStringList>

namespace lexiweave {

struct CatalogueEntry;

// A window stand-in for the tools: scripted answers in, everything shown recorded.
class ScriptedHost : public ToolHost
{
public:
    struct Prompt
    {
        QString key;
        QString text;
        QString title;
    };

    QString input;
    bool inputFails = false;  // reading the input box throws, as when memory runs out
    QString toolName;         // the selector's text: a catalogue name, or empty for none
    QString results;
    QStringList answers;      // one per question, in order; a missing one is a Cancel
    QString dialogAnswer;     // what the multi-line dialog returns
    QString folder;           // where the accent converter is looked for
    std::optional<std::chrono::milliseconds> converterLimit; // none: wait as long as it takes

    QList<Prompt> prompts;
    QStringList messages;     // each press's closing message, as the window shows it
    QList<ErrorReport> reports;
    QStringList dialogTitles;
    int resultsWrites = 0;
    RunOutcome outcome;       // of the last press

    // One press of "Start Manipulating" with `command` on the tool named by toolName.
    void press(RunCommand &command);
    // The same on a piece of a longer text, which `soFar` comes before.
    void press(RunCommand &command, TextSoFar &soFar);

    QString inputText() const override;
    bool inputIsEmpty() const override { return input.isEmpty(); }
    void setResultsText(const QString &text) override;
    void showErrorReport(const ErrorReport &report) override { reports.append(report); }
    QString answer(const Question &question) override;
    QString secondText(const QString &title) override;
    QString applicationFolder() const override { return folder; }
    std::optional<std::chrono::milliseconds> converterTimeLimit() const override { return converterLimit; }
    void waitForConverter(QProcess &converter) override;
};

// The catalogue's entry named `name` (a window name); nullptr for the empty name.
const CatalogueEntry *toolNamed(const QString &name);

// Runs "Start Manipulating" once with the named tool on the input, the
// prompt answers, the multi-line dialog's text and the converter's folder.
ScriptedHost runTool(const QString &toolName, const QString &input, const QStringList &answers = {},
                     const QString &dialogAnswer = {}, const QString &folder = {});

// The line numbers of every report the host was shown, in order.
QList<int> linesOfReports(const ScriptedHost &host);

} // namespace lexiweave
