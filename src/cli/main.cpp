#include "cli/command_line.h"
#include "cli/native_arguments.h"
#include "cli/standard_streams.h"
#include "cli/text_streams.h"
#include "cli/tool_runner.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    guardStandardDescriptors();
    // Past the largest file this process may write, a write then fails with
    // "File too large", which is said, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lexiweave-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEXIWEAVE_VERSION));

    const CommandLineRequest request = parseCommandLine(argumentsFrom(argc, argv));
    switch (request.action) {
    case CommandLineRequest::Action::UsageError:
        return usageFailure(request.usageError);
    case CommandLineRequest::Action::ShowHelp:
        printToStandardOutput(request.tool ? toolHelpText(*request.tool) : generalHelpText());
        return Success;
    case CommandLineRequest::Action::ShowVersion:
        printToStandardOutput(QStringLiteral("lexiweave-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return Success;
    case CommandLineRequest::Action::ShowList:
        printToStandardOutput(toolListText());
        return Success;
    case CommandLineRequest::Action::RunTool:
        return runTool(request);
    }
    return Usage;
}
