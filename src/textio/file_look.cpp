#include "textio/file_look.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/utf8_decoding.h"
#include "common/utf8_sequences.h"

#include <cerrno>
#include <vector>
#include <unistd.h>

namespace lexiweave {

namespace {

// The same look from `from` up to `to` (or the end, for -1). Reads a piece
// at a time without moving the file's position, and looks at each piece
// many bytes at a time. A piece is small: one look runs on every core.
FileLook lookThroughPart(int handle, const QString &shown, qint64 from, qint64 to)
{
    constexpr qsizetype pieceBytes = 64 << 10;
    FileLook look;
    QByteArray piece;
    qint64 offset = from; // of piece's first byte
    for (;;) {
        const qsizetype carried = piece.size();
        const qint64 wanted = to < 0 ? pieceBytes : qMin<qint64>(pieceBytes, to - offset - carried);
        piece.resize(carried + wanted);
        const ssize_t got = wanted == 0 ? 0 : ::pread(handle, piece.data() + carried, wanted, offset + carried);
        if (got < 0)
            throw FileFailure(shown, systemErrorText(errno));
        piece.resize(carried + got);
        // Up to its last ASCII byte, which no sequence holds: the rest is
        // looked at with the next piece.
        qsizetype whole = piece.size();
        if (got > 0) {
            while (whole > 0 && uchar(piece[whole - 1]) >= 0x80)
                --whole;
        }
        // A CR or LF byte is a line break in UTF-8 and Windows-1252 alike.
        const QByteArrayView wholePart = QByteArrayView(piece).first(whole);
        if (!look.firstBreak)
            look.firstBreak = lineBreakStyleOfBytes(wholePart);
        if (!isUtf8(wholePart)) {
            look.notUtf8At = offset + wellFormedUtf8Prefix(piece);
            return look;
        }
        if (got == 0)
            return look;
        piece.remove(0, whole);
        offset += whole;
    }
}

// An ASCII byte at or a little after `near`, where no sequence can be cut;
// -1 when there is none.
qint64 asciiByteNear(int handle, qint64 near)
{
    char bytes[4096];
    const ssize_t got = ::pread(handle, bytes, sizeof bytes, near);
    for (ssize_t at = 0; at < got; ++at) {
        if (uchar(bytes[at]) < 0x80)
            return near + at;
    }
    return -1;
}

} // namespace

FileLook lookThrough(int handle, const QString &shown, qint64 from, qint64 size)
{
    const std::vector<qint64> bounds = partBounds(size - from, [&](qint64 near) {
        const qint64 at = asciiByteNear(handle, from + near);
        return at < 0 ? at : at - from;
    });
    std::vector<FileLook> looks(bounds.size() - 1);
    runAtOnce(looks.size(), [&](std::size_t k) {
        looks[k] = lookThroughPart(handle, shown, from + bounds[k], k + 2 < bounds.size() ? from + bounds[k + 1] : -1);
    });
    // The first break comes from the first piece that holds one, up to the
    // first byte that is not UTF-8, where the look of the whole stops.
    FileLook whole;
    for (const FileLook &look : looks) {
        if (!whole.firstBreak)
            whole.firstBreak = look.firstBreak;
        if (look.notUtf8At >= 0) {
            whole.notUtf8At = look.notUtf8At;
            break;
        }
    }
    return whole;
}

bool holdsLineBreakFrom(int handle, const QString &shown, qint64 from)
{
    QByteArray piece(256 << 10, Qt::Uninitialized);
    for (qint64 offset = from;;) {
        const ssize_t got = ::pread(handle, piece.data(), piece.size(), offset);
        if (got < 0)
            throw FileFailure(shown, systemErrorText(errno));
        if (got == 0)
            return false;
        const QByteArrayView read = QByteArrayView(piece).first(got);
        if (read.contains('\n') || read.contains('\r'))
            return true;
        offset += got;
    }
}

} // namespace lexiweave
