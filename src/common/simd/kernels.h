#pragma once

#include "common/utf8_decoding.h"
#include "common/utf8_encoding.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>
#include <span>

// The loops that take many bytes or units at a time, one set for each kind
// of vector instructions: plain (one at a time, every processor and every
// build), SSE2, SSSE3 with POPCNT, and AVX-512 with VBMI2. Every set gives exactly the same
// results; the best set the processor runs is chosen once, at first use,
// unless the environment's LEXIWEAVE_SIMD names another ("plain").
namespace lexiweave::simd {

// Bytes on their way to units: `out` never passes `outEnd`, the end of the
// units the decoding owns.
struct Utf8Decoding
{
    const uchar *at;
    const uchar *end;
    char16_t *out;
    char16_t *outEnd;
};

struct Kernels
{
    const char *name;
    // Decodes well-formed UTF-8 from `at` to `end` into the units at `out`
    // (utf8_decoding.h); false at the first ill-formed byte, or where the
    // units would pass `outEnd`.
    bool (*decodeUtf8)(Utf8Decoding &decoding, ReadBreaks breaks);
    // Whether the bytes are well-formed UTF-8, as decodeUtf8 takes it:
    // looked at without decoding them.
    bool (*isUtf8)(const uchar *begin, const uchar *end);
    // The units that well-formed bytes decode to: one for each character's
    // first byte, one more for each character beyond U+FFFF and, where
    // breaks become CR LF, one more for each lone LF or CR.
    qsizetype (*utf16Length)(const uchar *begin, const uchar *end, ReadBreaks breaks);
    // Encodes the units into `out`, which has room for three bytes per unit
    // and sixteen more (utf8_encoding.h); returns the bytes made.
    qsizetype (*encodeUtf8)(const char16_t *at, const char16_t *end, char *out, WrittenBreaks breaks,
                            LoneSurrogates lone);
    // How many CR LF pairs lie between `begin` and `end`.
    qsizetype (*crLfPairs)(const char16_t *begin, const char16_t *end);
    // Copies the units between `begin` and `end` to `out`, which has room
    // for all of them, but for each CR LF pair; returns the end of the copy.
    char16_t *(*withoutCrLfPairs)(const char16_t *begin, const char16_t *end, char16_t *out);
    // The first `unit` in [from, to), or `to`.
    const char16_t *(*firstUnit)(const char16_t *from, const char16_t *to, char16_t unit);
    // The first CR or half of a surrogate pair in [from, to), or `to`.
    const char16_t *(*firstCrOrSurrogate)(const char16_t *from, const char16_t *to);
    // Bit i set where from[i] is `unit`, for the first 64 units of
    // [from, to) at most.
    std::uint64_t (*unitMarks)(const char16_t *from, const char16_t *to, char16_t unit);
};

// The set in use.
const Kernels &kernels();

// Every set this build has and the processor runs, plainest first.
std::span<const Kernels *const> availableKernels();

// The set `name` names if it is available; the best available otherwise
// (no name, or one this processor or build lacks).
const Kernels &kernelsNamed(QByteArrayView name);

// Puts `set` in use from now on: tests run their tables with every set.
void useKernels(const Kernels &set);

} // namespace lexiweave::simd
