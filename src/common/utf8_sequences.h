#pragma once

#include <QByteArrayView>

namespace lexiweave {

// The length of the well-formed UTF-8 sequence that starts at `at` (shortest
// form, no surrogate, nothing above U+10FFFF, not cut off by `end`), or 0.
qsizetype utf8SequenceLength(const unsigned char *at, const unsigned char *end);

// How many bytes at the start are well-formed UTF-8: the offset of the first
// byte that is not, or the size when all are.
qsizetype wellFormedUtf8Prefix(QByteArrayView bytes);

// Whether the bytes hold a well-formed sequence of two bytes or more: a
// text that is not all ASCII, in UTF-8 somewhere.
bool holdsMultiByteUtf8(QByteArrayView bytes);

} // namespace lexiweave
