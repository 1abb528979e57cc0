#pragma once

#include "common/error_report.h"
#include "tools/text_so_far.h"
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
    TextSoFar &soFar;
    // The pieces of `results` written, each a line of its own in them (one
    // written into the empty box and vanishing there counts too): a front
    // end that joins the results of several pieces of a text by line breaks
    // tells no piece from one empty piece by it.
    qsizetype pieces = 0;
};

using ToolFunction = void (*)(ToolRun &run);

// The tool's own part of the text so far, of its own type: what the runs on
// the pieces before left there, or a new one at the text's start.
template<typename State>
State &carriedState(ToolRun &run)
{
    if (State *state = std::any_cast<State>(&run.soFar.toolState))
        return *state;
    return run.soFar.toolState.emplace<State>();
}

} // namespace lexiweave
