#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// The tools that ask for a second text in the multi-line dialog.
void compareTextLines(ToolRun &run);
void mergeTextLineByLine(ToolRun &run);

} // namespace lexiweave
