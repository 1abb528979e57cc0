#pragma once

#include <QString>

namespace lexiweave {

// The folder that holds the program file; the optional files live beside it.
QString applicationFolder();

// A file in an application folder, named with '/' separators ("x/o.cjs").
// The windows get their folder as a value, so tests can hand them one of their own.
QString applicationFile(const QString &folder, const QString &relativeName);

} // namespace lexiweave
