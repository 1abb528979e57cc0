#pragma once

#include "common/file_replacement.h"
#include "common/utf8_decoding.h"
#include "common/utf8_encoding.h"

#include <QString>

class QFile;

#include <optional>
#include <vector>

namespace lexiweave {

// Whole-file text routines. Paths are used exactly as given.

// The encodings text is read in.
enum class TextEncoding { Utf8, Utf16LowByteFirst, Utf16HighByteFirst, Windows1252 };

// True when the path names something whose last-change time can be read.
bool FileExists(const QString &path);

// The whole file as text: the empty text for a missing file, "empty file" for
// a file that reads no bytes, UTF-16 after its byte-order mark (FF FE low byte first,
// FE FF high byte first; the mark is kept), otherwise UTF-8 (Windows-1252 when
// the bytes are not valid UTF-8, a sequence cut off at the end included).
// Throws Failure when an existing file cannot be opened or read. A UTF-8
// file's text takes the room asked for (`DecodedRoom`).
QString ReadTextFile(const QString &path, DecodedRoom room = DecodedRoom::HugePages);

// The whole file as text by the reading rules of ReadTextFile (no "empty
// file" rule); with ReadBreaks::CrLf every line break becomes CR LF on the
// way. A plain UTF-8 file is decoded as it is read. Throws Failure for a
// folder or a file that cannot be opened or read.
QString readFileText(const QString &path, ReadBreaks breaks = ReadBreaks::AsStored,
                     DecodedRoom room = DecodedRoom::HugePages);

// The same for a file opened for reading (at its start), named in messages
// by `shownName`.
// `used`, when given, learns which encoding the rules chose.
QString readFileText(QFile &file, const QString &shownName, ReadBreaks breaks = ReadBreaks::AsStored,
                     TextEncoding *used = nullptr, DecodedRoom room = DecodedRoom::HugePages);

// The bytes of a file, whatever its size or kind; throws Failure for a folder
// or a file that cannot be opened or read.
QByteArray readFileBytes(const QString &path);
QByteArray readFileBytes(QFile &file, const QString &shownName);

// Writes the text as UTF-8, without byte-order mark or final line break;
// with WrittenBreaks::Lf every CR LF becomes LF on the way.
// The old file is replaced only once the new one is complete (and on the
// disk, unless it is scratch); throws Failure.
void WriteTextFile(QStringView text, const QString &path, WrittenBreaks breaks = WrittenBreaks::AsStored,
                   Durability durability = Durability::Synced);
// The same for texts written one after the other, as one text: a text
// worked on in parts needs no joined copy. (A CR LF parted between two texts
// stays as it is with WrittenBreaks::Lf.)
void WriteTextFile(const std::vector<QStringView> &texts, const QString &path,
                   WrittenBreaks breaks = WrittenBreaks::AsStored, Durability durability = Durability::Synced);

// Deletes the file; never reports anything.
void RemoveFile(const QString &path);

// Deletes the file even when it is marked read-only; throws Failure.
void ForceDeleteFile(const QString &path);

enum class ByteOrder { LowByteFirst, HighByteFirst };

// The byte order a file's first bytes mark it as UTF-16 with (FF FE or
// FE FF); nothing for any other start. Only a full mark counts: a
// Windows-1252 text may well begin with the byte of þ or ÿ.
std::optional<ByteOrder> utf16ByteOrder(QByteArrayView start);

// Decodes bytes by the reading rules of ReadTextFile (no "empty file" rule);
// with ReadBreaks::CrLf every line break becomes CR LF on the way.
// `used`, when given, learns which encoding the rules chose.
QString decodeTextBytes(const QByteArray &bytes, ReadBreaks breaks = ReadBreaks::AsStored,
                        TextEncoding *used = nullptr);

// Decodes bytes in the given encoding, whatever they look like: a byte-order
// mark is kept as U+FEFF, bytes that are not UTF-8 in UTF-8 become U+FFFD,
// an odd last byte of UTF-16 is dropped.
QString decodeTextBytesAs(const QByteArray &bytes, TextEncoding encoding, ReadBreaks breaks = ReadBreaks::AsStored);

} // namespace lexiweave
