#include "cli/command_line.h"
#include "cli/command_line_host.h"
#include "cli/native_arguments.h"
#include "cli/standard_streams.h"
#include "cli/text_streams.h"
#include "common/failure.h"
#include "tools/run_command.h"

#include <QCoreApplication>

#include <csignal>
#include <new>

namespace {

enum ExitStatus { Success = 0, Failed = 1, Usage = 2 };

int usageFailure(const QString &reason)
{
    printToStandardError(QStringLiteral("lexiweave-cli: %1\n%2\nTry 'lexiweave-cli --help' for more information.\n")
                             .arg(reason, usageLine()));
    return Usage;
}

// Reads the inputs, runs the tool and writes its result. A result goes to a
// FILE only when the run succeeded (or --partial asks for what the tool
// wrote); standard output gets what the tool wrote in any case.
int runTool(const CommandLineRequest &request)
{
    const CatalogueEntry &tool = *request.tool;
    for (const QString *file : {&request.inputFile, request.secondTextFile ? &*request.secondTextFile : nullptr}) {
        if (file && isMissingFile(*file))
            return usageFailure(QStringLiteral("%1: no such file").arg(shownName(*file)));
    }
    if (request.secondTextFile && namesStandardInput(request.inputFile)
        && namesStandardInput(*request.secondTextFile))
        return usageFailure(QStringLiteral("standard input is named twice, as FILE and as --second"));

    try {
        InputText input = readInputText(request.inputFile);
        QString secondText;
        if (request.secondTextFile)
            secondText = readInputText(*request.secondTextFile).text;
        const LineBreakStyle lineBreaks = request.lineBreaks.value_or(input.lineBreaks);

        CommandLineHost host(tool, std::move(input.text), request.answers, std::move(secondText));
        RunCommand().run(host);
        host.dropInput();
        const bool toStandardOutput = request.outputFile.isEmpty() || request.outputFile == u"-";
        if (host.hasResults() && (!host.failed() || toStandardOutput || request.partial))
            writeOutputText(host.takeResults(), lineBreaks, request.outputFile);
        return host.failed() ? Failed : Success;
    } catch (const Failure &failure) {
        printProblem(tool.shortName, failure.description());
    } catch (const std::bad_alloc &) {
        printProblem(tool.shortName, outOfMemoryText);
    }
    return Failed;
}

} // namespace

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
