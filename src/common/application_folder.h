#pragma once

#include <QString>

namespace lexiweave {

// The folder that holds the program file; the optional files live beside it.
QString applicationFolder();

// A file in an application folder, named with '/' separators ("x/o.cjs").
// The windows get their folder as a value, so tests can hand them one of their own.
QString applicationFile(const QString &folder, const QString &relativeName);

// A data file that ships with the program (the sample text): beside the
// program in a build folder, like the optional files; installed, where the
// program folder is <prefix>/lib/lexiweave, in <prefix>/share/lexiweave,
// where a distribution keeps a program's data.
QString applicationDataFile(const QString &folder, const QString &relativeName);

} // namespace lexiweave
