#pragma once

#include "pipeline/run_request.h"

namespace lexiweave {

// True when the request's tool runs on the command line block by block: a
// tool whose result on a text is made of its results on consecutive blocks
// of whole lines of it, each block run with what the text before it came
// to; never with --exact, --in-place or --encoding.
bool runsInBlocks(const RunRequest &request);

// Runs such a tool over the inputs a block at a time, each block's result
// written as soon as it is made, so that memory stays bounded whatever the
// input's size and a line written into a pipe comes out at once. The same
// tool code runs on each block as the window runs on its whole text; the
// output is the whole-text run's. When reading fails mid-way, what was
// written to a stream stays, a file named by -o stays as it was (--partial
// puts what was made in its place), and the status is 1. Returns the exit
// status.
int runInBlocks(const RunRequest &request, const QString &output);

} // namespace lexiweave
