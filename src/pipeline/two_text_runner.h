#pragma once

#include "pipeline/run_request.h"

namespace lexiweave {

// Runs a tool that RunPlan::TwoStreams suits (merge, compare) over both texts a block at a time, walking their lines
// in step, each result written as it is made: memory stays bounded whatever
// the texts' sizes, and neither rule needs a text's line count first. The
// same rules run as in the window; the output is the whole-text run's. When
// reading fails mid-way, what was written to a stream stays, a file named
// by -o stays as it was (--partial puts what was made in its place), and
// the status is 1. Returns the exit status.
int runOnTwoStreams(const RunRequest &request, const QString &output);

} // namespace lexiweave
