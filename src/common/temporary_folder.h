#pragma once

#include <QString>

namespace lexiweave {

// The folder for temporary files: $TMPDIR as it is set, else /tmp. Unlike
// QDir::tempPath(), which answers "" for a TMPDIR that names no folder
// (and "" + "/name" is a file in the root), a missing or unwritable folder
// stays itself: making a file there fails, and the failure can name it.
QString temporaryFolder();

} // namespace lexiweave
