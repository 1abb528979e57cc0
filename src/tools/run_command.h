#pragma once

#include "common/error_report.h"
#include "tools/text_so_far.h"
#include "tools/tool_host.h"

#include <QList>
#include <QString>

namespace lexiweave {

struct CatalogueEntry;

// How a run of "Start Manipulating" ended.
struct RunOutcome
{
    enum class Kind {
        Done,    // the tool ran and every step succeeded
        Refused, // nothing ran: `message` says why (empty for a press during a run)
        Failed,  // the tool ran, and the steps in `reports` failed
    };

    Kind kind = Kind::Refused;
    // What the window says at the end: why nothing ran, or "Done." after a
    // run, failed steps or not.
    QString message;
    QList<ErrorReport> reports; // in the order they were shown
    qsizetype pieces = 0;       // the tool's pieces of the result (ToolRun::pieces)
};

// "Start Manipulating": checks the input and the chosen tool, runs it and
// says how it went. A press while a run is under way (possible while the
// accent converter runs) is refused without a word.
class RunCommand
{
public:
    // `tool` is the selector's entry; nullptr when none is chosen. The
    // input is a whole text.
    RunOutcome run(ToolHost &host, const CatalogueEntry *tool);
    // The same on one piece of a longer text, which `soFar` comes before; the
    // tool brings it up to the end of the piece, for the next one.
    RunOutcome run(ToolHost &host, const CatalogueEntry *tool, TextSoFar &soFar);
    bool isBusy() const { return m_busy; }

private:
    bool m_busy = false;
};

} // namespace lexiweave
