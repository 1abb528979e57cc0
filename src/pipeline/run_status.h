#pragma once

#include "tools/tool_catalogue.h"

#include <QString>

namespace lexiweave {

// What a run comes to, as the program's exit status.
enum ExitStatus { Success = 0, Failed = 1, Usage = 2 };

// The result of an empty input, an ordinary input for a filter (the window
// refuses it).
inline QString emptyInputResult(const CatalogueEntry &tool)
{
    return tool.traits.resultOfNoText ? tool.traits.resultOfNoText() : QString();
}

} // namespace lexiweave
