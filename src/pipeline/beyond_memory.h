#pragma once

#include "pipeline/run_request.h"
#include "textio/input_source.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace lexiweave {

// What was read of a pipe or device before it was known to fit in memory:
// all it gave, and the input itself, open.
struct ReadSoFar
{
    OpenSource source;
    QByteArray bytes;
};
// What was read of each input: nothing of a regular file, read when its turn comes.
using ReadAhead = std::vector<std::optional<ReadSoFar>>;

// Runs sort or dedupe through temporary files when the inputs need more
// memory than the request's budget, with the result to `output` (in the
// first input's encoding with `inPlace`); returns the exit status. Returns
// nothing when the run fits in memory (the plan asks only for a tool that
// has such a form, without --exact): then `readAhead` holds what pipes already gave,
// for the run in memory. Throws Failure when an input or temporary file
// cannot be read or written.
std::optional<int> runBeyondMemory(const RunRequest &request, const std::vector<InputSource> &sources,
                                   const QString &output, bool inPlace, ReadAhead &readAhead);

} // namespace lexiweave
