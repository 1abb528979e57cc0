#pragma once

#include "pipeline/run_request.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexiweave {

// What one run in this process leaves: its exit status, its output file
// (none when it left none), what it said on standard error, what its
// reading noticed (each notice as "FILE: byte N, Windows-1252|kept bytes")
// and what else it reported, each report described in a line.
struct RunTrace
{
    int status = -1;
    std::optional<QByteArray> output;
    QByteArray errors;
    QStringList notices;
    QStringList reports;

    bool operator==(const RunTrace &) const = default;
};

// The request run as the command line runs it on the whole text, and block
// by block in blocks of `blockBytes`, set as the program reads the size
// (LEXIWEAVE_CLI_BLOCK_BYTES); the result goes to `outputFile`, which is
// removed first.
RunTrace runOnTheWholeText(RunRequest request, const QString &outputFile);
RunTrace runInBlocksOf(qsizetype blockBytes, RunRequest request, const QString &outputFile);

// The trace as text, for a message.
QString describedTrace(const RunTrace &trace);

} // namespace lexiweave
