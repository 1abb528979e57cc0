#pragma once

#include "common/utf8_decoding.h"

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

// The reading for bytes that are not UTF-8: `holdsMultiByte` tells whether
// they (or, from a pipe, what came of them so far) hold multi-byte UTF-8.
inline NotUtf8Reading notUtf8Reading(bool holdsMultiByte)
{
    return holdsMultiByte ? NotUtf8Reading::BytesKept : NotUtf8Reading::Windows1252;
}

QString decodeNotUtf8(const QByteArray &bytes, NotUtf8Reading reading, ReadBreaks breaks);

// Whether the regular file open as `handle` holds multi-byte UTF-8 from
// `from` on; read a piece at a time. Throws Failure when it cannot be read.
bool holdsMultiByteUtf8(int handle, qint64 from, const QString &shown);

// What standard error says of such a FILE, named `subject`, whose first
// byte that is not UTF-8 is at `notUtf8At`.
QString notUtf8Notice(const QString &subject, qint64 notUtf8At, NotUtf8Reading reading);

} // namespace lexiweave
