#pragma once

#include "common/utf8_decoding.h"
#include "common/utf8_sequences.h"

#include <QByteArrayView>
#include <QString>

namespace lexiweave {

// How the command line reads a FILE of bytes that are not all UTF-8, when
// no --encoding names its encoding. A text that holds UTF-8 of two bytes or
// more anywhere is UTF-8 with a few stray bytes (a log cut off inside a
// character, a Latin-1 byte pasted in): those bytes are kept exactly, and
// written back as they came. A text with none is Windows-1252 throughout,
// as the window reads it.
enum class NotUtf8Reading { Windows1252, BytesKept };

// The reading for bytes that are not all UTF-8, by their tally (from a
// pipe, of what came so far): UTF-8 where its characters of two bytes or
// more outnumber the bytes that are not, so that a Windows-1252 text in
// which two letters happen to make UTF-8 stays Windows-1252.
inline NotUtf8Reading notUtf8Reading(const Utf8Tally &tally)
{
    return tally.multiByte > tally.notUtf8 ? NotUtf8Reading::BytesKept : NotUtf8Reading::Windows1252;
}

QString decodeNotUtf8(const QByteArray &bytes, NotUtf8Reading reading, ReadBreaks breaks);

// The tally of the regular file open as `handle` from `from` on, read a
// piece at a time. Throws Failure when it cannot be read.
Utf8Tally tallyOfFile(int handle, qint64 from, const QString &shown);

} // namespace lexiweave
