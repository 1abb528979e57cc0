#pragma once

#include "pipeline/run_request.h"
#include "pipeline/run_status.h"

namespace lexiweave {

// Runs the request's tool on FILEs that exist, standard input named at
// most once among them: reads its inputs, maps them to the window's text,
// runs the tool on the engine and writes the result. Returns the exit status.
int runTool(const RunRequest &request);

} // namespace lexiweave
