#pragma once

#include <QtGlobal>

namespace lexiweave::simd {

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

} // namespace lexiweave::simd
