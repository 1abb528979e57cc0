#include "cli/command_line.h"
#include "cli/problems.h"
#include "cli/standard_error_reports.h"
#include "cli/shell_completion.h"
#include "common/termination_signals.h"
#include "pipeline/tool_runner.h"
#include "common/file_replacement.h"
#include "textio/native_arguments.h"
#include "textio/input_source.h"
#include "textio/standard_streams.h"
#include "textio/text_streams.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>

using namespace lexiweave;

namespace {

int usageFailure(const QString &text)
{
    printToStandardError(text + u'\n');
    return Usage;
}

// The run, once standard input is named at most once. A FILE that cannot
// be read fails the run when it is reached, in the system's words, as for
// cat and sort; with -i the other FILEs are still done.
int runChecked(CommandLineRequest &request)
{
    const auto namesStandardInput = [](const InputSource &source) { return source.namesStandardInput(); };
    const qsizetype standardInputs = std::count_if(request.inputs.cbegin(), request.inputs.cend(), namesStandardInput)
        + (request.secondText && namesStandardInput(*request.secondText) ? 1 : 0);
    if (standardInputs > 1)
        return usageFailure(usageErrorText(QStringLiteral("standard input is named more than once"), request.tool));
    StandardErrorReports reports(*request.tool, {request.exact, request.debug, request.quiet});
    request.reports = &reports;
    return runTool(request);
}

// Help, lists and scripts, checked as a run's output is: a full disk or a
// closed output fails the call.
int printed(const QString &text)
{
    if (printToStandardOutput(text))
        return Success;
    printFileProblem(QStringLiteral("standard output"), systemErrorText(errno));
    return Failed;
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

    CommandLineRequest request = parseCommandLine(argumentsFrom(argc, argv));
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
        return printed(request.tool ? toolHelpText(*request.tool) : generalHelpText());
    case CommandLineRequest::Action::ShowVersion:
        return printed(QStringLiteral("lexiweave-cli %1\n").arg(QStringLiteral(LEXIWEAVE_VERSION)));
    case CommandLineRequest::Action::ShowCompletion:
        return printed(completionScript(request.shell));
    case CommandLineRequest::Action::ShowList:
        return printed(toolListText());
    case CommandLineRequest::Action::RunTool:
        return runChecked(request);
    }
    return Usage;
}
