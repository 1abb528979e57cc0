#pragma once

#include <QString>

namespace lexiweave {

// Stand-ins for the accent converter: shell scripts written under its name,
// so that tests can make it hang, fail, crash or chatter.

// Writes `script` as an executable "Dediacrit" into `folder` (made if
// missing) and returns the folder; an empty script writes nothing (no
// converter at all), and `executable` false leaves the execute bit off.
QString writeConverterStandIn(const QString &folder, const QString &script, bool executable = true);

// A folder holding a copy of lexiweave-cli beside a stand-in converter
// (lexiweave-cli looks for its converter beside its own file); returns the
// copy's path.
QString cliBesideConverterStandIn(const QString &folder, const QString &script);

// A stand-in script that records its process id in `pidFile`, starts a child
// of its own (the command `child`) whose id goes to `pidFile` + ".child",
// and then waits for
// a file that never comes (giving up after a minute with exit code 9, so
// that a wait that is never ended fails the test instead of hanging it).
// Ended by SIGTERM, it writes `pidFile` + ".ended" first. `beforeWaiting`
// runs before it starts its child (say, "trap '' TERM").
QString hangingConverterScript(const QString &pidFile, const QString &beforeWaiting = {},
                               const QString &child = QStringLiteral("sleep 600"));

// The process id written in the file, 0 when there is none yet.
qint64 processIdIn(const QString &pidFile);

// Whether the process still runs: a zombie has ended.
bool processRuns(qint64 pid);

} // namespace lexiweave
