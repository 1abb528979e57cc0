#pragma once

#include "pipeline/run_request.h"

namespace lexiweave {

// How a run goes, chosen in this one place from the request and the tool's
// traits.
enum class RunPlan {
    // -i: each FILE on its own, whole, replaced by its own result.
    EachFileInPlace,
    // Blocks of whole lines, each block's result written as soon as it is
    // made: a tool whose result on a text is made of its results on
    // consecutive blocks of it.
    Blocks,
    // Both texts of a two-text tool walked in step, a block at a time.
    TwoStreams,
    // The whole text at once; for a tool that can, through temporary files
    // when the inputs turn out larger than the memory budget.
    WholeText,
};

// Never blocks or two streams with --exact, --in-place or --encoding, nor
// when a FILE is where the output goes, nor when one pipe is named for both
// texts (read in step, the two would share its bytes).
RunPlan planOf(const RunRequest &request);

// Whether the whole-text run of the request may go through temporary files.
bool maySpill(const RunRequest &request);

} // namespace lexiweave
