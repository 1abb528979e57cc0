#pragma once

#include "common/error_report.h"

#include <QString>
#include <QStringView>

class QProcess;

#include <chrono>
#include <optional>

namespace lexiweave {

// One question a tool asks: `key` is the name of the command-line option
// that answers it (the catalogue's prompt options); the window shows `text`
// in a one-line prompt titled `title`.
struct Question
{
    QStringView key;
    QString text;
    QString title;
};

// Everything a tool run sees of its front end. The window implements it over
// its widgets, the command line over files and options, tests with scripted
// answers. The run command calls it from one thread, one call at a time; a
// call returns only when the user is done with it (a modal prompt, report or
// dialog). Apart from what the results setter receives, a host keeps
// nothing the tools hand it: every text is passed by value and owned by the
// caller.
class ToolHost
{
public:
    virtual ~ToolHost() = default;

    // The text to work on, its line breaks as CR LF (whatever the user typed
    // or loaded: LF, CR LF and a lone CR each count as one break), every other
    // character exactly as given. May be asked more than once during a run.
    virtual QString inputText() const = 0;
    virtual bool inputIsEmpty() const = 0;
    // The whole result, exactly as given; the run sets it once to empty at
    // its start and once to the result at its end. The host shows or
    // outputs it as it sees fit.
    virtual void setResultsText(const QString &text) = 0;
    // A step that failed, as it happens; the run goes on with its next step
    // afterwards. The run's outcome lists the same reports once it is over.
    virtual void showErrorReport(const ErrorReport &report) = 0;
    // The answer exactly as given; the empty text for Cancel or no answer.
    virtual QString answer(const Question &question) = 0;
    // Whether an option of the front end's own that changes a tool's rules
    // is given (the command line's --csv); the window has none, and asks
    // nothing for it.
    virtual bool hasOption(QStringView) const { return false; }
    // The second text of the two-text tools, asked for under `title`: its
    // line breaks as CR LF, the empty text for Cancel.
    virtual QString secondText(const QString &title) = 0;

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

} // namespace lexiweave
