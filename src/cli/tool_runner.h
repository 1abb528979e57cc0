#pragma once

#include "cli/command_line.h"

namespace lexiweave {

// Runs the request's tool: reads its inputs, maps them to the window's text,
// runs the tool on the engine and writes the result. Returns the exit status.
int runTool(const CommandLineRequest &request);

// The result of an empty input, an ordinary input for a filter (the window
// refuses it): nothing, or the count tool's figures of no text.
QString emptyInputResult(const CatalogueEntry &tool);

enum ExitStatus { Success = 0, Failed = 1, Usage = 2 };

// Prints the reason and the usage line; returns Usage.
int usageFailure(const QString &reason);

} // namespace lexiweave
