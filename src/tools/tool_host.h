#pragma once

#include "common/error_report.h"

#include <QString>

class QProcess;

#include <chrono>
#include <optional>

// Everything a tool run sees of its front end. The window implements it over
// its widgets, the command line over files and options, tests with scripted
// answers. The run command calls it from one thread, one call at a time; a
// call returns only when the user is done with it (a modal message, prompt or
// dialog). Apart from what the results setter receives, a host keeps nothing
// the tools hand it: every text is passed by value and owned by the caller.
class ToolHost
{
public:
    enum class Pointer { Default, Busy };

    virtual ~ToolHost() = default;

    // The text to work on, its line breaks as CR LF (whatever the user typed
    // or loaded: LF, CR LF and a lone CR each count as one break), every other
    // character exactly as given. May be asked more than once during a run.
    virtual QString inputText() const = 0;
    virtual bool inputIsEmpty() const = 0;
    // The window name of the chosen tool (one of the catalogue's names, or
    // whatever the selector shows); empty when none is chosen.
    virtual QString selectedToolName() const = 0;
    // The whole result, exactly as given; the run sets it once to empty at
    // its start and once to the result at its end. The host shows or
    // outputs it as it sees fit.
    virtual void setResultsText(const QString &text) = 0;

    // Busy while a tool works, Default otherwise (a host without a pointer ignores it).
    virtual void setPointer(Pointer pointer) = 0;
    // A message for the user: "Done." after every run, or why nothing ran
    // ("You forgot to load text to convert.", "You forgot to select text tool.").
    virtual void showMessage(const QString &text) = 0;
    // A step that failed; the run goes on with its next step afterwards.
    virtual void showErrorReport(const ErrorReport &report) = 0;
    // A one-line question with its title; returns the answer exactly as typed,
    // the empty text for Cancel. A tool asks its questions in a fixed order
    // (the catalogue's prompt options).
    virtual QString prompt(const QString &text, const QString &title) = 0;

    // The second text of the two-text tools: the dialog is prepared with its
    // title, then shown; showing returns the text (its line breaks as CR LF),
    // the empty text for Cancel.
    virtual void loadMultilineDialog(const QString &title) = 0;
    virtual QString showMultilineDialog() = 0;

    // The folder in which the accent converter program is looked for.
    virtual QString applicationFolder() const = 0;
    // How long the accent converter may run before it is ended and its step
    // fails; none (the window's way) waits for as long as it takes.
    virtual std::optional<std::chrono::milliseconds> converterTimeLimit() const { return std::nullopt; }
    // Called about every 100 ms while the accent converter runs, to wait a
    // little for it: the window lets its events run and sleeps, so that it
    // repaints; the command line waits on the process itself.
    virtual void waitForConverter(QProcess &converter) = 0;
    // Right before a file of the tool's is deleted: the window lets pending
    // events run; no other front end needs anything.
    virtual void beforeDeletingFile() {}
};
