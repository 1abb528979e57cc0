#pragma once

#include <QtGlobal>

#include <utility>

// UTF-8 and UTF-16 sixteen bytes at a time for text made of ASCII and
// two-byte characters (accented Latin, Greek, Cyrillic, Hebrew, Arabic),
// where the processor can shuffle bytes and count bits (SSSE3, POPCNT);
// elsewhere they do nothing. Each stops before the first character of any
// other kind, leaving it to the character-at-a-time path, and returns where
// it stopped in its input and its output. The pointers go in and out by
// value: a caller's pointers whose address is taken live in memory, and as
// a vector or byte store may alias them, they would be reloaded after each.

// Where breaks become CR LF: the line break at `at` (a lone LF or CR, or a
// CR LF) written as CR LF. False, nothing moved, for any other byte or when
// `out` has no room for two units.
inline bool takeLineBreak(const uchar *&at, const uchar *end, char16_t *&out, const char16_t *outEnd)
{
    if ((*at != '\n' && *at != '\r') || outEnd - out < 2)
        return false;
    at += *at == '\r' && end - at > 1 && at[1] == '\n' ? 2 : 1;
    *out++ = u'\r';
    *out++ = u'\n';
    return true;
}

// Where CR LF is written as LF: the CR LF at `at` written as one LF. False,
// nothing moved, for anything else (a lone CR stays as it is).
inline bool takeCrLfAsLf(const char16_t *&at, const char16_t *end, char *&out)
{
    if (*at != u'\r' || end - at < 2 || at[1] != u'\n')
        return false;
    at += 2;
    *out++ = '\n';
    return true;
}

// Decodes well-formed bytes while `outEnd` leaves room for sixteen units;
// stops at ill-formed ones. With `breaksAsCrLf`, line breaks become CR LF
// (takeLineBreak).
std::pair<const uchar *, char16_t *> decodeTwoByteBlocks(const uchar *at, const uchar *end, char16_t *out,
                                                         const char16_t *outEnd, bool breaksAsCrLf);

// Encodes eight units at a time into `out`, which must have room for sixteen
// bytes at each step. With `crLfAsLf`, a CR LF is written as LF
// (takeCrLfAsLf), and a lone CR ends the blocks.
std::pair<const char16_t *, char *> encodeTwoByteBlocks(const char16_t *at, const char16_t *end, char *out,
                                                        bool crLfAsLf);
