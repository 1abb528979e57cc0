#pragma once

#include "common/simd/kernels.h"
#include "common/simd/line_breaks.h"
#include "common/utf8_sequences.h"

#include <QChar>

#include <algorithm>
#include <tuple>
#include <utility>

// The character-at-a-time loops every set shares. Each set brings its
// `Steps`: functions that go as far as their vectors can and return where
// they stopped, leaving the rest to the loops here (the plain set's steps go
// nowhere):
//   decodeRun<breaks>(Utf8Decoding)       -> Utf8Decoding
//   passUtf8(at, end)                     -> at  (after whole characters; nullptr
//                                                 where the bytes are ill-formed)
//   countUnits<breaks>(at, end, units&)   -> at  (reads the byte before `at`)
//   encodeRun<breaks>(at, end, out)       -> {at, out}
//   countCrLfPairs(at, end, pairs&)       -> at  (reads the unit before `at`)
//   passPlainUnits(from, to)              -> from
//   passOtherUnits(from, to, unit)        -> from
// The pointers go in and out by value: pointers whose address is taken live
// in memory, and as a vector or byte store may alias them, they would be
// reloaded after each.
namespace lexiweave::simd {

inline bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character of three or four bytes at `at`; false for anything
// but a well-formed one, or where `out` has no room for its units.
inline bool decodeLongSequence(const uchar *&at, const uchar *end, char16_t *&out, const char16_t *outEnd)
{
    const uchar lead = *at;
    const qsizetype left = end - at;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(at[1]) || !isContinuation(at[2]))
            return false;
        const auto code = char16_t((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
        if (code < 0x800 || QChar::isSurrogate(code))
            return false;
        *out++ = code;
        at += 3;
        return true;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) || !isContinuation(at[3]))
            return false;
        const char32_t code = char32_t(lead & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12
            | char32_t(at[2] & 0x3F) << 6 | char32_t(at[3] & 0x3F);
        if (code < 0x10000 || code > 0x10FFFF || outEnd - out < 2)
            return false;
        *out++ = QChar::highSurrogate(code);
        *out++ = QChar::lowSurrogate(code);
        at += 4;
        return true;
    }
    return false;
}

template <ReadBreaks breaks>
bool isSpecialByte(uchar byte)
{
    return byte >= 0x80 || (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n'));
}

// Well-formed bytes fill exactly their units (utf16Length); `outEnd` is
// still kept, as a file may change between its count and its decoding.
template <typename Steps, ReadBreaks breaks>
bool decodeWith(Utf8Decoding &decoding)
{
    Utf8Decoding d = decoding; // a copy of its own stays in registers
    const auto finish = [&](bool wellFormed) {
        decoding = d;
        return wellFormed;
    };
    while (d.at < d.end) {
        d = Steps::template decodeRun<breaks>(d);
        if (d.at == d.end)
            break;
        // Bytes that need more come in runs (the letters of a Greek word, a
        // break before an empty line): taken here while they last.
        do {
            const uchar byte = *d.at;
            if (d.out == d.outEnd)
                return finish(false);
            if (byte >= 0xC2 && byte <= 0xDF && d.end - d.at >= 2 && isContinuation(d.at[1])) {
                // Two bytes, the most common longer form: kept out of the call.
                *d.out++ = char16_t((byte & 0x1F) << 6 | (d.at[1] & 0x3F));
                d.at += 2;
            } else if (byte >= 0x80) {
                if (!decodeLongSequence(d.at, d.end, d.out, d.outEnd))
                    return finish(false);
            } else if (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n')) {
                if (!takeLineBreak(d.at, d.end, d.out, d.outEnd))
                    return finish(false);
            } else {
                *d.out++ = byte;
                ++d.at;
            }
        } while (d.at < d.end && isSpecialByte<breaks>(*d.at));
    }
    return finish(true);
}

template <typename Steps>
bool isUtf8With(const uchar *at, const uchar *const end)
{
    while (at < end) {
        at = Steps::passUtf8(at, end);
        if (at == nullptr)
            return false;
        if (at == end)
            break;
        const qsizetype length = utf8SequenceLength(at, end);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// A lone LF or CR, which becomes two units where breaks become CR LF.
inline bool isLoneBreak(const uchar *at, const uchar *begin, const uchar *end)
{
    return (*at == '\n' && (at == begin || at[-1] != '\r')) || (*at == '\r' && (at + 1 == end || at[1] != '\n'));
}

template <typename Steps, ReadBreaks breaks>
qsizetype utf16LengthWith(const uchar *const begin, const uchar *const end)
{
    qsizetype units = 0;
    const uchar *at = begin;
    const auto countOne = [&] {
        units += !isContinuation(*at) + (*at >= 0xF0);
        if (breaks == ReadBreaks::CrLf)
            units += isLoneBreak(at, begin, end);
        ++at;
    };
    if (at < end)
        countOne(); // the steps look at the byte before theirs
    at = Steps::template countUnits<breaks>(at, end, units);
    while (at < end)
        countOne();
    return units;
}

// Whether `unit`, just taken, is the high half of a pair whose low half is at `at`.
inline bool startsPair(char16_t unit, const char16_t *at, const char16_t *end)
{
    return QChar::isHighSurrogate(unit) && at < end && QChar::isLowSurrogate(*at);
}

// Encodes the unit at `at` (with its partner, for a surrogate pair).
template <WrittenBreaks breaks>
inline void encodeCharacter(const char16_t *&at, const char16_t *end, char *&out, LoneSurrogates lone)
{
    if (breaks == WrittenBreaks::Lf && takeCrLfAsLf(at, end, out))
        return;
    const char16_t unit = *at++;
    if (unit < 0x80) {
        *out++ = char(unit);
    } else if (unit < 0x800) {
        *out++ = char(0xC0 | unit >> 6);
        *out++ = char(0x80 | (unit & 0x3F));
    } else if (!QChar::isSurrogate(unit) || (lone == LoneSurrogates::ThreeBytes && !startsPair(unit, at, end))) {
        *out++ = char(0xE0 | unit >> 12);
        *out++ = char(0x80 | (unit >> 6 & 0x3F));
        *out++ = char(0x80 | (unit & 0x3F));
    } else if (startsPair(unit, at, end)) {
        const char32_t code = QChar::surrogateToUcs4(unit, *at++);
        *out++ = char(0xF0 | code >> 18);
        *out++ = char(0x80 | (code >> 12 & 0x3F));
        *out++ = char(0x80 | (code >> 6 & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (lone == LoneSurrogates::ByteEscapes) {
        encodeLoneSurrogate(unit, out);
    } else {
        *out++ = '?';
    }
}

template <WrittenBreaks breaks>
bool isSpecialUnit(char16_t unit)
{
    return unit >= 0x80 || (breaks == WrittenBreaks::Lf && unit == u'\r');
}

template <typename Steps, WrittenBreaks breaks>
qsizetype encodeWith(const char16_t *at, const char16_t *const end, char *const buffer, LoneSurrogates lone)
{
    char *out = buffer;
    while (at < end) {
        std::tie(at, out) = Steps::template encodeRun<breaks>(at, end, out);
        if (at == end)
            break;
        // Units that need more come in runs: taken here while they last.
        do
            encodeCharacter<breaks>(at, end, out, lone);
        while (at < end && isSpecialUnit<breaks>(*at));
    }
    return out - buffer;
}

template <typename Steps>
qsizetype crLfPairsWith(const char16_t *const begin, const char16_t *const end)
{
    // An LF whose unit before is a CR ends a pair; the first unit has
    // nothing before it.
    qsizetype pairs = 0;
    const char16_t *at = Steps::countCrLfPairs(begin + qMin<qsizetype>(1, end - begin), end, pairs);
    for (; at < end; ++at)
        pairs += *at == u'\n' && at[-1] == u'\r';
    return pairs;
}

template <typename Steps>
const char16_t *firstCrOrSurrogateWith(const char16_t *from, const char16_t *const to)
{
    from = Steps::passPlainUnits(from, to);
    while (from < to && *from != u'\r' && !QChar::isSurrogate(*from))
        ++from;
    return from;
}

template <typename Steps>
const char16_t *firstUnitWith(const char16_t *from, const char16_t *const to, char16_t unit)
{
    from = Steps::passOtherUnits(from, to, unit);
    while (from < to && *from != unit)
        ++from;
    return from;
}

// From one CR to the next, found by the set's search: the stretches between
// are copied whole.
template <typename Steps>
char16_t *withoutCrLfPairsWith(const char16_t *at, const char16_t *const end, char16_t *out)
{
    for (;;) {
        const char16_t *const cr = firstUnitWith<Steps>(at, end, u'\r');
        out = std::copy(at, cr, out);
        if (cr == end)
            return out;
        const bool pair = end - cr >= 2 && cr[1] == u'\n';
        if (!pair)
            *out++ = u'\r';
        at = cr + 1 + pair;
    }
}

// The marks of the first `count` units (64 at most), one at a time.
inline std::uint64_t unitMarksOneByOne(const char16_t *from, qsizetype count, char16_t unit)
{
    std::uint64_t marks = 0;
    for (qsizetype at = 0; at < count; ++at)
        marks |= std::uint64_t(from[at] == unit) << at;
    return marks;
}

template <typename Steps>
std::uint64_t unitMarksWith(const char16_t *const from, const char16_t *const to, char16_t unit)
{
    return to - from >= 64 ? Steps::markUnits(from, unit) : unitMarksOneByOne(from, to - from, unit);
}

// The kernels of one set: its steps inside the loops above.
template <typename Steps>
constexpr Kernels kernelsWith(const char *name)
{
    return {
        name,
        [](Utf8Decoding &decoding, ReadBreaks breaks) {
            return breaks == ReadBreaks::CrLf ? decodeWith<Steps, ReadBreaks::CrLf>(decoding)
                                              : decodeWith<Steps, ReadBreaks::AsStored>(decoding);
        },
        &isUtf8With<Steps>,
        [](const uchar *begin, const uchar *end, ReadBreaks breaks) {
            return breaks == ReadBreaks::CrLf ? utf16LengthWith<Steps, ReadBreaks::CrLf>(begin, end)
                                              : utf16LengthWith<Steps, ReadBreaks::AsStored>(begin, end);
        },
        [](const char16_t *at, const char16_t *end, char *out, WrittenBreaks breaks, LoneSurrogates lone) {
            return breaks == WrittenBreaks::Lf ? encodeWith<Steps, WrittenBreaks::Lf>(at, end, out, lone)
                                               : encodeWith<Steps, WrittenBreaks::AsStored>(at, end, out, lone);
        },
        &crLfPairsWith<Steps>,
        &withoutCrLfPairsWith<Steps>,
        &firstUnitWith<Steps>,
        &firstCrOrSurrogateWith<Steps>,
        &unitMarksWith<Steps>,
    };
}

} // namespace lexiweave::simd
