#include "common/utf8_encoding.h"

#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/simd/kernels.h"

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <semaphore>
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
// of this thread, which writes them in order: of n threads, thread e takes
// segments e, e + n, e + 2n, ... into two buffers of its own, at most two
// ahead of the writer. A failure on any side stops all and is thrown here
// once the threads have ended; where they cannot all be started, the
// segments go in turn.
template <WrittenBreaks breaks>
bool encodeAhead(const char16_t *begin, const char16_t *const end, const std::function<bool(QByteArrayView)> &write,
                 LoneSurrogates lone)
{
    std::vector<const char16_t *> cuts{begin};
    while (cuts.back() < end)
        cuts.push_back(segmentEnd<breaks>(cuts.back(), end));
    const std::size_t segments = cuts.size() - 1;

    struct Encoded
    {
        std::unique_ptr<char[]> bytes = segmentBuffer(segmentUnits);
        qsizetype size = 0;
    };
    struct Encoder
    {
        std::array<Encoded, 2> ahead;
        std::counting_semaphore<> free{2};
        std::counting_semaphore<> ready{0};
    };
    const std::size_t count = std::min(std::size_t(std::max(workThreads() - 1, 1)), segments);
    std::deque<Encoder> encoders(count); // never moved: the threads point at them
    std::atomic<bool> stopped = false; // by the writer: the threads end
    std::atomic<bool> failed = false;  // by a thread: the writer waits for no more segments
    const auto stop = [&] {
        stopped = true;
        for (Encoder &encoder : encoders)
            encoder.free.release(2); // a thread may wait for a buffer
    };
    std::deque<SideThread> threads;
    try {
        for (std::size_t e = 0; e < count; ++e) {
            threads.emplace_back([&, e] {
                Encoder &encoder = encoders[e];
                try {
                    for (std::size_t k = e; k < segments; k += count) {
                        encoder.free.acquire();
                        if (stopped)
                            return;
                        Encoded &encoded = encoder.ahead[k / count % 2];
                        encoded.size = encodeSegment<breaks>(cuts[k], cuts[k + 1], encoded.bytes.get(), lone);
                        encoder.ready.release();
                    }
                } catch (...) {
                    failed = true;
                    encoder.ready.release();
                    throw;
                }
            });
        }
    } catch (const std::system_error &) {
        stop();
        for (SideThread &thread : threads)
            thread.join();
        return encodeInTurn<breaks>(begin, end, write, lone);
    }

    bool written = true;
    try {
        for (std::size_t k = 0; k < segments && written; ++k) {
            Encoder &encoder = encoders[k % count];
            encoder.ready.acquire();
            if (failed)
                break;
            const Encoded &encoded = encoder.ahead[k / count % 2];
            written = write(QByteArrayView(encoded.bytes.get(), encoded.size));
            encoder.free.release();
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    for (SideThread &thread : threads)
        thread.join();
    return written;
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
