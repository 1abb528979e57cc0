#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// Hands the input text to the accent converter program and shows its output.
void removeLetterAccents(ToolRun &run);

} // namespace lexiweave
