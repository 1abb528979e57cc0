#include "tools/run_command.h"

#include "common/text_room.h"
#include "tools/tool_catalogue.h"

#include <new>

namespace lexiweave {

// Dispatches on the chosen tool. Running out of memory is reported once,
// where it happens, and ends the tool: the run goes on at the common exit
// with what the results hold by then.
static void runTool(ToolRun &run, const CatalogueEntry &tool)
{
    Procedure &procedure = run.procedure;
    procedure.setStopsAtOutOfMemory(true);
    bool outsideSteps = false;
    try {
        for (const CatalogueEntry &entry : toolCatalogue()) {
            if (procedure.test(entry.dispatchLine, [&] { return &entry == &tool; })) {
                entry.run(run);
                break;
            }
        }
    } catch (const OutOfMemoryStop &) {
        // Reported already.
    } catch (const std::bad_alloc &) {
        outsideSteps = true;
    }
    procedure.setStopsAtOutOfMemory(false);
    // Memory that ran out between steps counts against the last step begun.
    if (outsideSteps)
        procedure.step(procedure.currentLine(), [] { throw std::bad_alloc(); });
}

RunOutcome RunCommand::run(ToolHost &host, const CatalogueEntry *tool)
{
    TextSoFar whole;
    return run(host, tool, whole);
}

RunOutcome RunCommand::run(ToolHost &host, const CatalogueEntry *tool, TextSoFar &soFar)
{
    RunOutcome outcome;
    // Room made beforehand: the report that memory ran out must need none.
    outcome.reports.reserve(8);
    Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [&](const ErrorReport &report) {
        outcome.reports.append(report);
        host.showErrorReport(report);
    });

    if (procedure.test(100, [&] { return m_busy; }))
        return outcome;
    procedure.step(102, [&] { m_busy = true; });

    if (procedure.test(104, [&] { return host.inputIsEmpty(); })) {
        outcome.message = QStringLiteral("You forgot to load text to convert.");
    } else if (procedure.test(106, [&] { return tool == nullptr; })) {
        outcome.message = QStringLiteral("You forgot to select text tool.");
    } else {
        procedure.step(116, [&] { host.setResultsText(QString()); });

        ToolRun run{host, procedure, QString(), soFar};
        runTool(run, *tool);

        // Common exit. The room mapped ahead for results that came out
        // shorter goes back before the host keeps them.
        releaseUnwrittenRoom(run.results);
        procedure.step(388, [&] { host.setResultsText(run.results); });
        soFar.hasResults = soFar.hasResults || !run.results.isEmpty();
        outcome.pieces = run.pieces;
        outcome.kind = outcome.reports.isEmpty() ? RunOutcome::Kind::Done : RunOutcome::Kind::Failed;
        outcome.message = QStringLiteral("Done.");
    }
    procedure.step(396, [&] { m_busy = false; });
    return outcome;
}

} // namespace lexiweave
