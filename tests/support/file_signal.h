#pragma once

#include <QString>

namespace lexiweave {

// A shell command that waits until the test creates the file at `path`, so
// that a program stand-in ends when the test says, not after some sleep. It
// gives up with exit code 9 after a minute: a signal that never comes fails
// the test instead of hanging it.
inline QString shellWaitForFile(const QString &path)
{
    return QStringLiteral("i=0; until [ -e '%1' ]; do [ $i -lt 6000 ] || exit 9; i=$((i+1)); sleep 0.01; done")
        .arg(path);
}

} // namespace lexiweave
