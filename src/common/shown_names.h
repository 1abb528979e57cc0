#pragma once

#include <QString>

namespace lexiweave {

// A file name fit to show in a message: each control character (below
// U+0020, and U+007F to U+009F) as \xHH, as GNU's tools quote them, so that
// a name cannot move the cursor, colour the terminal or break the line.
QString shownFileName(const QString &name);

} // namespace lexiweave
