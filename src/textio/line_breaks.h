#pragma once

#include "common/text_files.h"

#include <QByteArrayView>
#include <QIODevice>

#include <optional>

namespace lexiweave {

// How the command line writes the line breaks of its output.
enum class LineBreakStyle { Lf, CrLf };

// The style of the first line break in what `in` reads, by the file reading
// rules (UTF-16 after its mark, else a byte is the character for CR and LF):
// CR LF for CR LF or a lone CR, LF for LF; nothing when there is no break.
// Reads no further than that break.
std::optional<LineBreakStyle> lineBreakStyleOf(QIODevice &in);
// The same for bytes in which a byte is the character for CR and LF (UTF-8,
// Windows-1252), or for whole UTF-16 units in the byte order given.
std::optional<LineBreakStyle> lineBreakStyleOfBytes(QByteArrayView bytes, std::optional<ByteOrder> utf16 = {});

} // namespace lexiweave
