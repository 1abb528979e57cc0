/*
 * Decodes bytes that are not all UTF-8 by a reading already chosen, and tallies a file from a
 * given offset, which gives the counts for that choice.
 */
#include "textio/not_utf8.h"

#include "common/text_files.h"
#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/utf8_sequences.h"

#include <cerrno>
#include <unistd.h>

namespace lexiweave {

QString decodeNotUtf8(const QByteArray &bytes, NotUtf8Reading reading, ReadBreaks breaks)
{
    if (reading == NotUtf8Reading::BytesKept)
        return decodeUtf8KeepingBytes(bytes, breaks);
    return decodeTextBytesAs(bytes, TextEncoding::Windows1252, breaks);
}

Utf8Tally tallyOfFile(int handle, qint64 from, const QString &shown)
{
    constexpr qsizetype pieceBytes = 256 << 10;
    Utf8Tally tally;
    QByteArray piece;
    for (qint64 offset = from;;) {
        // Bytes held back from the last piece stay in front, and the new ones are read in behind
        // them.
        const qsizetype carried = piece.size();
        piece.resize(carried + pieceBytes);
        const ssize_t got = ::pread(handle, piece.data() + carried, pieceBytes, offset);
        if (got < 0)
            throw Failure(QStringLiteral("Cannot read %1: %2").arg(shown, systemErrorText(errno)));
        piece.resize(carried + got);
        offset += got;
        // A sequence that may go on in the next piece waits for it.
        const qsizetype done = tallyUtf8(piece, got == 0 ? piece.size() : qMax<qsizetype>(piece.size() - 3, 0), tally);
        // At the end of the file the limit was the whole piece, so the held-back bytes are in the
        // tally too.
        if (got == 0)
            return tally;
        piece.remove(0, done);
    }
}

} // namespace lexiweave
