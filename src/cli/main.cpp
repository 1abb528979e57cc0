#include "cli/command_line.h"
#include "cli/command_line_host.h"
#include "cli/text_streams.h"
#include "common/failure.h"
#include "common/termination_signals.h"
#include "tools/run_command.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum ExitStatus { Success = 0, Failed = 1, Usage = 2 };

int usageFailure(const QString &reason)
{
    printToStandardError(QStringLiteral("lexiweave-cli: %1\n%2\nTry 'lexiweave-cli --help' for more information.\n")
                             .arg(reason, usageLine()));
    return Usage;
}

bool isMissing(const QString &file)
{
    return file != u"-" && !QFileInfo::exists(file);
}

int runTool(const CommandLineRequest &request)
{
    const CatalogueEntry &tool = *request.tool;
    if (isMissing(request.inputFile))
        return usageFailure(QStringLiteral("%1: no such file").arg(request.inputFile));
    if (request.secondTextFile && isMissing(*request.secondTextFile))
        return usageFailure(QStringLiteral("%1: no such file").arg(*request.secondTextFile));

    InputText input;
    QString secondText;
    try {
        input = readInputText(request.inputFile);
        if (request.secondTextFile)
            secondText = readInputText(*request.secondTextFile).text;
    } catch (const Failure &failure) {
        printProblem(tool.shortName, failure.description());
        return Failed;
    }
    const LineBreakStyle lineBreaks = request.lineBreaks.value_or(input.lineBreaks);

    CommandLineHost host(tool, std::move(input.text), request.answers, std::move(secondText));
    host.setConverterTimeLimit(request.converterTimeLimit);
    RunCommand().run(host);
    host.dropInput();
    if (!host.hasResults())
        return host.failed() ? Failed : Success;

    // A tool that reported a failure still hands over what it wrote.
    try {
        writeOutputText(host.takeResults(), lineBreaks, request.outputFile);
    } catch (const Failure &failure) {
        printProblem(tool.shortName, failure.description());
        return Failed;
    }
    return host.failed() ? Failed : Success;
}

} // namespace

int main(int argc, char *argv[])
{
    // Ctrl+C and its kin end the program as ever, but not before the accent
    // converter is ended and the user's text is removed from its folder.
    holdTerminationSignalsInSections();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lexiweave-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LEXIWEAVE_VERSION));

    const CommandLineRequest request = parseCommandLine(QCoreApplication::arguments());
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
