#pragma once

#include "textio/text_streams.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace lexiweave {

// About how many code units one piece of a result made in pieces holds: a
// few of them, on every thread, stay in the cache.
inline constexpr qsizetype pieceUnits = 64 * 1024;

// Writes a result made in pieces 0 to count - 1, in order: `fill(k, units)`
// appends piece k's units (breaks as CR LF, no CR LF pair cut between two
// pieces) to the empty `units`. The pieces are made and encoded by threads
// of their own, a few ahead of this one, which writes them; the memory
// taken is a few pieces a thread.
void writePiecesAhead(std::size_t count, const std::function<void(std::size_t, QString &)> &fill, TextOutput &output);

} // namespace lexiweave
