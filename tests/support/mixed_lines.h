#pragma once

#include <QByteArray>

namespace lexiweave {

// A UTF-8 text of about `bytes` bytes, LF after every line, made of lines
// that trip up line tools: empty lines and lines of spaces, accents and
// letters that change length with their case (ß, final sigma), characters
// outside the Basic Multilingual Plane, commas, and lines with "DEBUG".
// The same seed gives the same text.
QByteArray mixedLines(qsizetype bytes, quint32 seed = 20);

} // namespace lexiweave
