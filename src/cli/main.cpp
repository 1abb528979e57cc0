#include "cli/command_line.h"
#include "cli/shell_completion.h"
#include "common/termination_signals.h"
#include "pipeline/tool_runner.h"
#include "textio/input_file.h"
#include "textio/native_arguments.h"
#include "textio/standard_streams.h"
#include "textio/text_streams.h"

#include <QCoreApplication>

#include <csignal>
#include <optional>

using namespace lexiweave;

namespace {

// Prints the reason and the usage line; returns Usage.
int usageFailure(const QString &reason)
{
    printToStandardError(QStringLiteral("lexiweave-cli: %1\n%2\nTry 'lexiweave-cli --help' for more information.\n")
                             .arg(reason, usageLine()));
    return Usage;
}

// The run, once every FILE it names is there and standard input is named
// at most once.
int runChecked(const CommandLineRequest &request)
{
    QStringList inputs = request.inputFiles;
    if (request.secondTextFile)
        inputs.append(*request.secondTextFile);
    qsizetype standardInputs = 0;
    for (const QString &file : inputs) {
        if (isMissingFile(file))
            return usageFailure(QStringLiteral("%1: no such file").arg(shownName(file)));
        standardInputs += namesStandardInput(file) ? 1 : 0;
    }
    if (standardInputs > 1)
        return usageFailure(QStringLiteral("standard input is named more than once"));
    return runTool(request);
}

} // namespace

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
        && request.tool->traits.runsConverter)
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
        return runChecked(request);
    }
    return Usage;
}
