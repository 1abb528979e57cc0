#pragma once

#include "pipeline/run_request.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

namespace lexiweave {

// What one call of lexiweave-cli asks for, read from its arguments: an
// action, and for RunTool the run itself (its tool is also the one whose
// help TOOL --help shows).
struct CommandLineRequest : RunRequest
{
    enum class Action { RunTool, ShowHelp, ShowVersion, ShowList, ShowCompletion, UsageError };

    Action action = Action::UsageError;
    QString usageError; // why the arguments cannot be used
    QString shell;      // whose completion script to show
};

// Reads the arguments (the program's name first, each as native_arguments.h
// makes it) in the form `lexiweave-cli TOOL [OPTIONS] [FILE...]`.
CommandLineRequest parseCommandLine(const QStringList &arguments);

// The options one tool takes (its own, then those every tool takes), and the
// options of a call without a tool.
QList<QCommandLineOption> toolOptions(const CatalogueEntry &tool);
QList<QCommandLineOption> generalOptions();

// The texts the program prints for --help, TOOL --help, --list and usage errors.
QString generalHelpText();
QString toolHelpText(const CatalogueEntry &tool);
QString toolListText();
QString usageLine();

} // namespace lexiweave
