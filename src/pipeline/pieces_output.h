#pragma once

#include "textio/text_streams.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace lexiweave {

// About how many code units one piece of a result made in pieces holds: a
// few of them on every thread take little memory, and each is large enough
// that handing it over costs little beside making it.
inline constexpr qsizetype pieceUnits = 64 * 1024;

// One piece of a result as it is made: its code units (breaks as CR LF, no
// CR LF pair cut between two pieces), or, where the output is UTF-8, the
// bytes themselves with the output's breaks.
struct OutputPiece
{
    bool utf8 = false;        // the output is UTF-8: `bytes` may be filled
    QByteArrayView lineBreak; // the output's break, for `bytes`
    QString units;
    QByteArray bytes;
};

// Writes a result made in pieces 0 to count - 1, in order: `fill(k, piece)`
// fills the empty piece k. The pieces are made, and their units encoded, by
// threads of their own a few ahead of this one, which writes them; the
// memory taken is a few pieces a thread.
void writePiecesAhead(std::size_t count, const std::function<void(std::size_t, OutputPiece &)> &fill,
                      TextOutput &output);

} // namespace lexiweave
