#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace lexiweave {

// What decoding makes of line breaks.
enum class ReadBreaks {
    AsStored, // every character as it is
    CrLf,     // LF, CR LF and a lone CR each become CR LF, as the tools count them
};

// How the room of a large decoded text is made. Huge pages, faulted in as
// the text is decoded, serve a text read at random afterwards (sorting and
// dedupe look lines up all over it); a text walked once in order is decoded
// sooner into ordinary pages mapped at once (reserveWrittenRoom).
enum class DecodedRoom {
    HugePages,
    MappedAtOnce,
};

// Decodes well-formed UTF-8 (shortest forms, no surrogates, nothing above
// U+10FFFF, nothing cut off at the end; a byte-order mark is an ordinary
// character) into `text` in one pass (a large text in parts side by side,
// one a core up to eight). Returns false, `text` unspecified, for any other
// bytes.
bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text, DecodedRoom room = DecodedRoom::HugePages);

// The same for bytes of which some are not UTF-8: the well-formed runs
// decoded as decodeUtf8 does, each other byte B kept as the lone surrogate
// U+DC00 + B, which no UTF-8 text holds and which LoneSurrogates::ByteEscapes
// writes back as B.
QString decodeUtf8KeepingBytes(QByteArrayView bytes, ReadBreaks breaks);

// Whether `bytes` are UTF-8 that decodeUtf8 takes; looked at many bytes at a
// time without being decoded, several times faster.
bool isUtf8(QByteArrayView bytes);

// Reads exactly `size` bytes at `offset` into `into`; false when it cannot.
// Large texts are read from several threads at once.
using ReadAt = std::function<bool(qint64 offset, char *into, qsizetype size)>;

// The same for `size` bytes read through `readAt` a piece at a time, so
// that no copy of all the bytes is ever made. Also false when a read fails.
bool decodeUtf8(const ReadAt &readAt, qint64 size, ReadBreaks breaks, QString &text,
                DecodedRoom room = DecodedRoom::HugePages);

} // namespace lexiweave
