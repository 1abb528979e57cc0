#include "common/utf8_encoding.h"

#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/simd/kernels.h"

#include <memory>
#include <vector>

namespace lexiweave {

namespace {

std::atomic<qint64> replacedSurrogates{0};

// The text goes out in segments of this many units (one more where the cut
// would part a surrogate pair or a CR LF), each encoded whole into a buffer
// for the worst case: three bytes per unit, and a chunk of sixteen stored
// whole at the end. A block of the command line's streamed runs is one
// segment, one write: fewer and larger writes take fewer, larger pages of
// the file system's cache.
constexpr qsizetype segmentUnits = 256 * 1024;

template <WrittenBreaks breaks>
const char16_t *segmentEnd(const char16_t *at, const char16_t *end)
{
    if (end - at <= segmentUnits)
        return end;
    const char16_t *cut = at + segmentUnits;
    if ((QChar::isHighSurrogate(cut[-1]) && QChar::isLowSurrogate(*cut))
        || (breaks == WrittenBreaks::Lf && cut[-1] == u'\r' && *cut == u'\n'))
        ++cut;
    return cut;
}

// Encodes one segment into `buffer` (segmentBuffer); returns the bytes made.
template <WrittenBreaks breaks>
qsizetype encodeSegment(const char16_t *at, const char16_t *const end, char *const buffer, LoneSurrogates lone)
{
    return simd::kernels().encodeUtf8(at, end, buffer, breaks, lone);
}

// Room for the segments of a text of `units`: a short text needs no more
// than its own worst case.
std::unique_ptr<char[]> segmentBuffer(qsizetype units)
{
    return std::make_unique_for_overwrite<char[]>(3 * (qMin(units, segmentUnits) + 1) + 16);
}

template <WrittenBreaks breaks>
bool encodeInTurn(const char16_t *at, const char16_t *const end, const std::function<bool(QByteArrayView)> &write,
                  LoneSurrogates lone)
{
    const auto buffer = segmentBuffer(end - at);
    while (at < end) {
        const char16_t *const cut = segmentEnd<breaks>(at, end);
        if (!write(QByteArrayView(buffer.get(), encodeSegment<breaks>(at, cut, buffer.get(), lone))))
            return false;
        at = cut;
    }
    return true;
}

// Encoding threads, one a core but this one's, encode the segments ahead
// of this thread, which writes them in order (makeAheadInOrder): at most
// two ahead of the writer each.
template <WrittenBreaks breaks>
bool encodeAhead(const char16_t *begin, const char16_t *const end, const std::function<bool(QByteArrayView)> &write,
                 LoneSurrogates lone)
{
    std::vector<const char16_t *> cuts{begin};
    while (cuts.back() < end)
        cuts.push_back(segmentEnd<breaks>(cuts.back(), end));
    struct Encoded
    {
        std::unique_ptr<char[]> bytes = segmentBuffer(segmentUnits);
        qsizetype size = 0;
    };
    return makeAheadInOrder<Encoded>(
        cuts.size() - 1, std::size_t(std::max(workThreads() - 1, 1)),
        [&](std::size_t k, Encoded &encoded) {
            encoded.size = encodeSegment<breaks>(cuts[k], cuts[k + 1], encoded.bytes.get(), lone);
        },
        [&](const Encoded &encoded) { return write(QByteArrayView(encoded.bytes.get(), encoded.size)); });
}

template <WrittenBreaks breaks>
bool encodeAll(const char16_t *begin, const char16_t *const end, const std::function<bool(QByteArrayView)> &write,
               LoneSurrogates lone)
{
    return end - begin >= parallelFrom ? encodeAhead<breaks>(begin, end, write, lone)
                                        : encodeInTurn<breaks>(begin, end, write, lone);
}

} // namespace

bool writeUtf8Pieces(QStringView text, WrittenBreaks breaks, const std::function<bool(QByteArrayView)> &write,
                     LoneSurrogates lone)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    return breaks == WrittenBreaks::Lf ? encodeAll<WrittenBreaks::Lf>(begin, end, write, lone)
                                       : encodeAll<WrittenBreaks::AsStored>(begin, end, write, lone);
}

qint64 replacedLoneSurrogates()
{
    return replacedSurrogates.load(std::memory_order_relaxed);
}

void encodeLoneSurrogate(char16_t unit, char *&out)
{
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
        *out++ = char(unit & 0xFF);
        return;
    }
    replacedSurrogates.fetch_add(1, std::memory_order_relaxed);
    *out++ = char(0xEF);
    *out++ = char(0xBF);
    *out++ = char(0xBD);
}

} // namespace lexiweave
