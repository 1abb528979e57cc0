#pragma once

#include "pipeline/run_request.h"
#include "tools/tool_options.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lexiweave {

// What one call of lexiweave-cli asks for, read from its arguments: an
// action, and for RunTool the run itself (its tool is also the one whose
// help TOOL --help shows, and whose help a usage error points to).
struct CommandLineRequest : RunRequest
{
    enum class Action { RunTool, ShowHelp, ShowVersion, ShowList, ShowCompletion, UsageError };

    Action action = Action::UsageError;
    QString usageError; // what standard error says: why the arguments cannot be used
    QString shell;      // whose completion script to show
    bool quiet = false; // no notice when a file is read as Windows-1252
};

// Reads the arguments (the program's name first, each as native_arguments.h
// makes it) in the form `lexiweave-cli TOOL [OPTIONS] [FILE...]`, the way
// getopt_long reads them (option_parser.h).
CommandLineRequest parseCommandLine(const QStringList &arguments);

// The options one tool takes (its own, then those every tool takes), and the
// options of a call without a tool.
QList<ToolOption> toolOptions(const CatalogueEntry &tool);
QList<ToolOption> generalOptions();

// An option as it is typed: "--name", or "-x, --name" where it has a letter.
QStringList spellingsOf(const ToolOption &option);

// The texts the program prints for --help, TOOL --help, --list and usage errors.
QString generalHelpText();
QString toolHelpText(const CatalogueEntry &tool);
QString toolListText();
QString usageLine();
// A usage error's lines: "lexiweave-cli: REASON", then where to find help
// (the tool's own where there is one).
QString usageErrorText(const QString &reason, const CatalogueEntry *tool);
// Every option of a call without a tool and of every tool, once.
QList<ToolOption> allOptions();
// What the tool does, in the manual's words, and how the command line
// differs from the window at the text's end.
QString toolDoes(const CatalogueEntry &tool);
// The call of the tool's example, as a shell takes it.
QString exampleCall(const CatalogueEntry &tool);

} // namespace lexiweave
