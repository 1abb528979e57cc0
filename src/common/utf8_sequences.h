#pragma once

#include <QByteArrayView>

namespace lexiweave {

// The length of the well-formed UTF-8 sequence that starts at `at` (shortest
// form, no surrogate, nothing above U+10FFFF, not cut off by `end`), or 0.
qsizetype utf8SequenceLength(const unsigned char *at, const unsigned char *end);

// How many bytes at the start are well-formed UTF-8: the offset of the first
// byte that is not, or the size when all are.
qsizetype wellFormedUtf8Prefix(QByteArrayView bytes);

// How many characters of two bytes or more, and how many bytes that are
// not UTF-8, some bytes hold.
struct Utf8Tally
{
    qint64 multiByte = 0;
    qint64 notUtf8 = 0;
};

// Adds the characters that begin before `to` (a sequence may run past it,
// within `bytes`) to `tally`; returns where the next one begins. A sequence
// cut off by the end of `bytes` is not UTF-8.
qsizetype tallyUtf8(QByteArrayView bytes, qsizetype to, Utf8Tally &tally);

// The characters of two bytes or more in bytes that are UTF-8, counted up
// to `atMost`.
qint64 multiByteCharacters(QByteArrayView utf8, qint64 atMost);

} // namespace lexiweave
