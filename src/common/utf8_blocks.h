#pragma once

#include <QtGlobal>

// UTF-8 and UTF-16 sixteen bytes at a time for text made of ASCII and
// two-byte characters (accented Latin, Greek, Cyrillic, Hebrew, Arabic),
// where the processor can shuffle bytes and count bits (SSSE3, POPCNT);
// elsewhere they do nothing. Each stops before the first character of any
// other kind, leaving it to the character-at-a-time path, and moves `at` and
// `out` past what it did.

// Decodes well-formed bytes while `outEnd` leaves room for sixteen units;
// stops at ill-formed ones. With `stopAtBreaks`, also before a CR or LF.
void decodeTwoByteBlocks(const uchar *&at, const uchar *end, char16_t *&out, const char16_t *outEnd,
                         bool stopAtBreaks);

// Encodes eight units at a time into `out`, which must have room for sixteen
// bytes at each step. With `stopAtCr`, also stops before a CR.
void encodeTwoByteBlocks(const char16_t *&at, const char16_t *end, char *&out, bool stopAtCr);
