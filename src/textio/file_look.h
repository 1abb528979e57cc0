#pragma once

#include "textio/line_breaks.h"

#include <QString>

#include <optional>

namespace lexiweave {

// What a look through a regular file finds before it is read: the offset of its first byte
// that is not UTF-8 (a sequence cut off at the end included; -1 for none),
// and the style of its first line break, when one came before the look
// stopped there.
struct FileLook
{
    qint64 notUtf8At = -1;
    std::optional<LineBreakStyle> firstBreak;
};

// The look from `from` to the end of the file, `size` bytes long when it
// was opened (and read to wherever it ends). Reads a piece at a time without
// moving the file's position; a large file is looked at in parts at once,
// each on a core of its own, cut at ASCII bytes, since this look comes
// before the first block can be written. Throws Failure when a read fails.
FileLook lookThrough(int handle, const QString &shown, qint64 from, qint64 size);

// True when a regular file holds a line break at or after `from`.
bool holdsLineBreakFrom(int handle, const QString &shown, qint64 from);

} // namespace lexiweave
