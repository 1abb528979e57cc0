#pragma once

#include "common/text_files.h"
#include "textio/input_source.h"
#include "textio/line_breaks.h"
#include "pipeline/run_reports.h"
#include "tools/tool_catalogue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace lexiweave {

// One run of a tool over files, as a front end asks for it.
struct RunRequest
{
    const CatalogueEntry *tool = nullptr;   // the tool to run
    QMap<QString, QString> answers;         // the tool's questions' answers, by option name
    QStringList flags;                      // the tool's flags given (ToolOptions::flags), by name
    std::optional<InputSource> secondText;  // the two-text tools' second text
    std::vector<InputSource> inputs;        // read as one text, in order; "-" is standard input
    QString outputFile;                     // empty or "-": standard output
    std::optional<LineBreakStyle> lineBreaks;
    std::optional<TextEncoding> encoding;   // none: by the window's reading rules
    bool exact = false;    // the window's text and rules, unchanged
    bool inPlace = false;  // each FILE replaced by its own result
    bool partial = false;  // a failed run still writes what the tool wrote
    bool debug = false;    // problems name the procedure and step, as the window's report does
    std::optional<std::chrono::milliseconds> converterTimeLimit; // remove-accents only
    std::optional<qint64> memoryBudget; // sort and dedupe: bytes held before spilling to temporary files
    RunReports *reports = nullptr; // hears what the run has to tell, as it comes
};

} // namespace lexiweave
