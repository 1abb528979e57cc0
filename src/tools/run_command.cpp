#include "tools/run_command.h"

#include "tools/tool_catalogue.h"

#include <new>

// Dispatches on the selected tool's name. Running out of memory is reported
// once, where it happens, and ends the tool: the run goes on at the common
// exit with what the results hold by then.
static void runSelectedTool(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    procedure.setStopsAtOutOfMemory(true);
    bool outsideSteps = false;
    try {
        QString toolName;
        procedure.step(118, [&] { toolName = run.host.selectedToolName(); });
        for (const CatalogueEntry &entry : toolCatalogue()) {
            if (procedure.test(entry.dispatchLine, [&] { return toolName == entry.name; })) {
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

void RunCommand::run(ToolHost &host)
{
    Procedure procedure(ProcedurePath::Form1_PushButton2_Click,
                        [&host](const ErrorReport &report) { host.showErrorReport(report); });

    if (procedure.test(100, [&] { return m_busy; }))
        return;
    procedure.step(102, [&] { m_busy = true; });

    if (procedure.test(104, [&] { return host.inputIsEmpty(); })) {
        procedure.step(394, [&] { host.showMessage(QStringLiteral("You forgot to load text to convert.")); });
    } else if (procedure.test(106, [&] { return host.selectedToolName().isEmpty(); })) {
        procedure.step(392, [&] { host.showMessage(QStringLiteral("You forgot to select text tool.")); });
    } else {
        procedure.step(108, [&] { host.setPointer(ToolHost::Pointer::Busy); });
        procedure.step(116, [&] { host.setResultsText(QString()); });

        ToolRun run{host, procedure, QString()};
        runSelectedTool(run);

        // Common exit.
        procedure.step(388, [&] { host.setResultsText(run.results); });
        procedure.step(388, [&] { host.setPointer(ToolHost::Pointer::Default); });
        procedure.step(390, [&] { host.showMessage(QStringLiteral("Done.")); });
    }
    procedure.step(396, [&] { m_busy = false; });
}
