#pragma once

#include "common/error_report.h"
#include "tools/tool_host.h"

namespace lexiweave {

// What one tool works with during a run: the window, the reporting
// procedure of "Start Manipulating", the Results text being built, and the
// text before the input, which the tool brings up to the end of its input.
// The run command puts `results` into the Results box when the tool returns.
struct ToolRun
{
    ToolHost &host;
    Procedure &procedure;
    QString results;
    TextSoFar soFar;
};

using ToolFunction = void (*)(ToolRun &run);

} // namespace lexiweave
