#pragma once

#include <QString>

// What the tools see of the main window. The window implements it over its
// widgets; tests implement it with scripted answers.
class ToolHost
{
public:
    enum class Pointer { Default, Busy };

    virtual ~ToolHost() = default;

    // The input box, its line breaks as CR LF, every other character as stored.
    virtual QString inputText() const = 0;
    virtual bool inputIsEmpty() const = 0;
    // The text of the tool selector's current entry; empty when none is selected.
    virtual QString selectedToolName() const = 0;
    // The Results box holds exactly the text last set here.
    virtual QString resultsText() const = 0;
    virtual void setResultsText(const QString &text) = 0;

    virtual void setPointer(Pointer pointer) = 0;
    // A message box with an OK button, no icon and the application title.
    virtual void showMessage(const QString &text) = 0;
    // The "Application Error" message with a finished report text.
    virtual void showErrorReport(const QString &reportText) = 0;
    // The one-line prompt with an empty field; Cancel gives the empty text.
    virtual QString prompt(const QString &text, const QString &title) = 0;

    // The multi-line dialog: created afresh with its title, then shown
    // modally; its answer is left in strMultilineText.
    virtual void loadMultilineDialog(const QString &title) = 0;
    virtual void showMultilineDialog() = 0;

    // The folder in which the accent converter is looked for.
    virtual QString applicationFolder() const = 0;
};
