#pragma once

#include <chrono>

#include <sys/types.h>

namespace lexiweave {

// The process group that a started program leads (its id is the program's),
// ended with everything in it. Every call here is async-signal-safe.

// Whether any process of the group is left.
bool processGroupLives(pid_t group);

// Waits until the group is empty, at most `within`; whether it is.
bool awaitProcessGroupEnd(pid_t group, std::chrono::milliseconds within);

// SIGTERM to the group, then SIGKILL to whatever is left of it after `gracePeriod`.
void endProcessGroup(pid_t group, std::chrono::milliseconds gracePeriod);

// Linux: the group does not outlive its program even when whoever started
// the program dies of SIGKILL. Called in the child that QProcess made (which
// leads the group and is killed with its starter), just before it becomes
// the program: leaves a watcher behind, in a group of its own and a child of
// nobody of ours, that waits for the program to end however it ends, then
// ends the group (endProcessGroup) and itself. The child shares the
// starter's memory until it starts the program. Elsewhere it does nothing.
void leaveGroupWatcher(std::chrono::milliseconds gracePeriod);

} // namespace lexiweave
