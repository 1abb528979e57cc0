#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// Hands the input text to the accent converter program and shows its output.
void removeLetterAccents(ToolRun &run);

// The converter's own routine on the window's text, in this process: what
// the exchange with the converter program gives, without its files.
QString removeAccentsInProcess(QString text);

} // namespace lexiweave
