#include "cli/command_line.h"
#include "cli/native_arguments.h"
#include "cli/shell_completion.h"
#include "cli/standard_streams.h"
#include "cli/text_streams.h"
#include "cli/tool_runner.h"
#include "common/termination_signals.h"

#include <QCoreApplication>

#include <csignal>
#include <optional>

using namespace lexiweave;

int main(int argc, char *argv[])
{
    // Ctrl+C and its kin end the program as ever, but not before the accent
    // converter is ended and the user's text is removed from its folder.
    holdTerminationSignalsInSections();
    guardStandardDescriptors();
    // Past the largest file this process may write, a write then fails with
    // "File too large", which is said, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);

    const CommandLineRequest request = parseCommandLine(argumentsFrom(argc, argv));
    // Only the accent converter program, which --exact runs as the window
    // does, needs Qt's application object (its folder, the process's
    // events); every other call starts faster without one.
    std::optional<QCoreApplication> application;
    if (request.action == CommandLineRequest::Action::RunTool && request.exact
        && request.tool->shortName == u"remove-accents")
        application.emplace(argc, argv);

    switch (request.action) {
    case CommandLineRequest::Action::UsageError:
        return usageFailure(request.usageError);
    case CommandLineRequest::Action::ShowHelp:
        printToStandardOutput(request.tool ? toolHelpText(*request.tool) : generalHelpText());
        return Success;
    case CommandLineRequest::Action::ShowVersion:
        printToStandardOutput(QStringLiteral("lexiweave-cli %1\n").arg(QStringLiteral(LEXIWEAVE_VERSION)));
        return Success;
    case CommandLineRequest::Action::ShowCompletion:
        printToStandardOutput(completionScript(request.shell));
        return Success;
    case CommandLineRequest::Action::ShowList:
        printToStandardOutput(toolListText());
        return Success;
    case CommandLineRequest::Action::RunTool:
        return runTool(request);
    }
    return Usage;
}
