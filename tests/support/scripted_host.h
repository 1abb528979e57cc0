#pragma once

#include "tools/tool_host.h"

#include <QList>
#include <QStringList>

// A window stand-in for the tools: scripted answers in, everything shown recorded.
class ScriptedHost : public ToolHost
{
public:
    struct Prompt
    {
        QString text;
        QString title;
    };

    QString input;
    bool inputFails = false;  // reading the input box throws, as when memory runs out
    QString toolName;
    QString results;
    QStringList answers;      // one per prompt, in order; a missing one is a Cancel
    QString dialogAnswer;     // what the multi-line dialog returns
    QString folder;           // where the accent converter is looked for
    std::optional<std::chrono::milliseconds> converterLimit; // none: wait as long as it takes

    QList<Prompt> prompts;
    QStringList messages;
    QList<ErrorReport> reports;
    QList<Pointer> pointers;
    QStringList dialogTitles;
    int resultsWrites = 0;

    QString inputText() const override;
    bool inputIsEmpty() const override { return input.isEmpty(); }
    QString selectedToolName() const override { return toolName; }
    void setResultsText(const QString &text) override;
    void setPointer(Pointer pointer) override { pointers.append(pointer); }
    void showMessage(const QString &text) override { messages.append(text); }
    void showErrorReport(const ErrorReport &report) override { reports.append(report); }
    QString prompt(const QString &text, const QString &title) override;
    void loadMultilineDialog(const QString &title) override { dialogTitles.append(title); }
    QString showMultilineDialog() override { return dialogAnswer; }
    QString applicationFolder() const override { return folder; }
    std::optional<std::chrono::milliseconds> converterTimeLimit() const override { return converterLimit; }
    void waitForConverter(QProcess &converter) override;
};

// Runs "Start Manipulating" once with the named tool on the input, the
// prompt answers, the multi-line dialog's text and the converter's folder.
ScriptedHost runTool(const QString &toolName, const QString &input, const QStringList &answers = {},
                     const QString &dialogAnswer = {}, const QString &folder = {});

// The line numbers of every report the host was shown, in order.
QList<int> linesOfReports(const ScriptedHost &host);
