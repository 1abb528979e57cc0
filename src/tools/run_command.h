#pragma once

#include "tools/tool_host.h"

// "Start Manipulating": checks the input and the selected tool, runs the tool
// named by the selector and ends with "Done.". A press while a run is under
// way (possible while the accent converter runs) does nothing.
class RunCommand
{
public:
    void run(ToolHost &host);
    bool isBusy() const { return m_busy; }

private:
    bool m_busy = false;
};
