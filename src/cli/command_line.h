#pragma once

#include "cli/line_breaks.h"
#include "common/text_files.h"
#include "tools/tool_catalogue.h"

#include <QCommandLineOption>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace lexiweave {

// What one call of lexiweave-cli asks for, read from its arguments.
struct CommandLineRequest
{
    enum class Action { RunTool, ShowHelp, ShowVersion, ShowList, ShowCompletion, UsageError };

    Action action = Action::UsageError;
    QString usageError;                     // why the arguments cannot be used
    QString shell;                          // whose completion script to show
    const CatalogueEntry *tool = nullptr;   // the tool to run, or whose help to show
    QMap<QString, QString> answers;         // the tool's questions' answers, by option name
    std::optional<QString> secondTextFile;  // the two-text tools' second text
    QStringList inputFiles;                 // read as one text, in order; "-" is standard input
    QString outputFile;                     // empty or "-": standard output
    std::optional<LineBreakStyle> lineBreaks;
    std::optional<TextEncoding> encoding;   // none: by the window's reading rules
    bool exact = false;    // the window's text and rules, unchanged
    bool inPlace = false;  // each FILE replaced by its own result
    bool partial = false;  // a failed run still writes what the tool wrote
    bool debug = false;    // problems name the procedure and step, as the window's report does
    bool quiet = false;    // no notice when a file is read as Windows-1252
    std::optional<std::chrono::milliseconds> converterTimeLimit; // remove-accents only
    std::optional<qint64> memoryBudget; // sort and dedupe: bytes held before spilling to temporary files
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
