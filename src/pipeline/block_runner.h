#pragma once

#include "pipeline/run_request.h"

namespace lexiweave {

// Runs a tool that RunPlan::Blocks suits over the inputs a block at a time, each block's result
// written as soon as it is made, so that memory stays bounded whatever the
// input's size and a line written into a pipe comes out at once. The same
// tool code runs on each block as the window runs on its whole text; the
// output is the whole-text run's. When reading fails mid-way, what was
// written to a stream stays, a file named by -o stays as it was (--partial
// puts what was made in its place), and the status is 1. Returns the exit
// status.
int runInBlocks(const RunRequest &request, const QString &output);

} // namespace lexiweave
