#pragma once

#include "common/side_thread.h"

#include <QtGlobal>

#include <vector>

namespace lexiweave {

// The one threshold of the work shared out to the cores: below this many
// bytes or units a text is worked on whole, as threads of their own cost
// more than they save; above it, a part a core, each part at least as long.
inline constexpr qint64 parallelFrom = 1 << 20;

// How many parts a text of `size` bytes or units is worked on in.
inline qint64 partCount(qint64 size)
{
    return qBound(qint64(1), size / parallelFrom, qint64(workThreads()));
}

// Where a text of `size` bytes or units is cut into parts worked on side by
// side: the bounds of the parts, from 0 to `size`. Each planned cut, at an
// equal distance from the last, is moved on by `cutFrom(near)` to a place
// where the text may be cut (that never parts a character or a CR LF); a
// place that is not past the cut before is dropped. One part for a text
// below parallelFrom.
template <typename CutFrom>
std::vector<qint64> partBounds(qint64 size, CutFrom &&cutFrom)
{
    std::vector<qint64> bounds{0};
    const qint64 parts = partCount(size);
    for (qint64 part = 1; part < parts; ++part) {
        if (const qint64 cut = cutFrom(size / parts * part); cut > bounds.back() && cut < size)
            bounds.push_back(cut);
    }
    bounds.push_back(size);
    return bounds;
}

} // namespace lexiweave
