#pragma once

#include "cli/line_breaks.h"
#include "tools/tool_catalogue.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What one call of lexiweave-cli asks for, read from its arguments.
struct CommandLineRequest
{
    enum class Action { RunTool, ShowHelp, ShowVersion, ShowList, UsageError };

    Action action = Action::UsageError;
    QString usageError;                     // why the arguments cannot be used
    const CatalogueEntry *tool = nullptr;   // the tool to run, or whose help to show
    QStringList answers;                    // the prompts' answers, in the order the tool asks
    std::optional<QString> secondTextFile;  // the two-text tools' second text
    QString inputFile;                      // "-" is standard input
    QString outputFile;                     // empty: standard output
    std::optional<LineBreakStyle> lineBreaks;
    std::optional<std::chrono::milliseconds> converterTimeLimit; // remove-accents only
};

// Reads the arguments (the program's name first) in the form
// `lexiweave-cli TOOL [OPTIONS] [FILE]`.
CommandLineRequest parseCommandLine(const QStringList &arguments);

// The texts the program prints for --help, TOOL --help, --list and usage errors.
QString generalHelpText();
QString toolHelpText(const CatalogueEntry &tool);
QString toolListText();
QString usageLine();
