#include "tools/run_command.h"

#include "tools/tool_catalogue.h"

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
        QString toolName;
        procedure.step(118, [&] { toolName = host.selectedToolName(); });
        for (const CatalogueEntry &entry : toolCatalogue()) {
            if (procedure.test(entry.dispatchLine, [&] { return toolName == entry.name; })) {
                entry.run(run);
                break;
            }
        }

        // Common exit.
        procedure.step(388, [&] { host.setResultsText(run.results); });
        procedure.step(388, [&] { host.setPointer(ToolHost::Pointer::Default); });
        procedure.step(390, [&] { host.showMessage(QStringLiteral("Done.")); });
    }
    procedure.step(396, [&] { m_busy = false; });
}
