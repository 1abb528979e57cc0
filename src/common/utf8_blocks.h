#pragma once

#include <QtGlobal>

// UTF-8 and UTF-16 sixteen bytes at a time for text made of ASCII and
// two-byte characters (accented Latin, Greek, Cyrillic, Hebrew, Arabic),
// where the processor can shuffle bytes (SSSE3); elsewhere they do nothing.
// Each stops before the first block that holds anything else, leaving it to
// the character-at-a-time path, and moves `at` and `out` past what it did.

// Decodes well-formed blocks while `outEnd` leaves room for sixteen units.
// With `stopAtBreaks`, a block with a CR or LF is left alone too.
void decodeTwoByteBlocks(const uchar *&at, const uchar *end, char16_t *&out, const char16_t *outEnd,
                         bool stopAtBreaks);

// Encodes blocks of eight units into `out`, which must have room for sixteen
// bytes. With `stopAtCr`, a block with a CR is left alone too.
void encodeTwoByteBlocks(const char16_t *&at, const char16_t *end, char *&out, bool stopAtCr);
