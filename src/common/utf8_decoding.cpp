#include "common/utf8_decoding.h"

#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/simd/kernels.h"
#include "common/utf8_sequences.h"
#include "common/text_room.h"

#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lexiweave {

namespace {

// Bytes on their way to units.
using Decoding = simd::Utf8Decoding;

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes handed out in pieces that never part a character or a CR LF: in
// memory all at once, from a file a read at a time into a buffer of its own.
class Pieces
{
public:
    Pieces(const uchar *begin, const uchar *end) : m_next(begin), m_end(end) { }
    Pieces(const ReadAt &readAt, qint64 from, qint64 to)
        : m_readAt(&readAt), m_offset(from), m_to(to),
          m_buffer(new uchar[size_t(qMin<qint64>(readBytes, to - from) + maxCarried)])
    {
    }

    // The next piece; false after the last one or when a read failed.
    bool next(const uchar *&begin, const uchar *&end)
    {
        if (!m_readAt) {
            if (m_next == m_end)
                return false;
            begin = m_next;
            end = m_end;
            m_next = m_end;
            return true;
        }
        if (m_offset == m_to)
            return false;
        // The character kept from the last piece goes first.
        const qsizetype carried = m_end - m_next;
        if (carried > 0)
            std::memmove(m_buffer.get(), m_next, size_t(carried));
        const auto size = qsizetype(qMin<qint64>(readBytes, m_to - m_offset));
        if (!(*m_readAt)(m_offset, reinterpret_cast<char *>(m_buffer.get()) + carried, size)) {
            m_failed = true;
            return false;
        }
        m_offset += size;
        begin = m_buffer.get();
        m_end = begin + carried + size;
        m_next = m_offset == m_to ? m_end : pieceEnd(begin, m_end);
        end = m_next;
        return true;
    }

    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype readBytes = 256 << 10; // stays in the core's cache
    static constexpr qsizetype maxCarried = 5;        // a CR and a character of four bytes

    // Where a piece read so far may end: before its last character, which
    // may go on in the next read, and before a CR its LF may follow.
    static const uchar *pieceEnd(const uchar *begin, const uchar *end)
    {
        const uchar *last = end - 1;
        while (last > begin && end - last < 4 && isContinuation(*last))
            --last;
        if (last > begin && last[-1] == '\r')
            --last;
        return last;
    }

    const ReadAt *m_readAt = nullptr;
    qint64 m_offset = 0;
    qint64 m_to = 0;
    std::unique_ptr<uchar[]> m_buffer;
    const uchar *m_next = nullptr; // from here to m_end: not handed out yet
    const uchar *m_end = nullptr;
    bool m_failed = false;
};

template <ReadBreaks breaks>
bool decodePieces(Pieces pieces, Decoding &d)
{
    const simd::Kernels &kernels = simd::kernels();
    while (pieces.next(d.at, d.end)) {
        if (!kernels.decodeUtf8(d, breaks))
            return false;
    }
    return !pieces.failed();
}

template <ReadBreaks breaks>
std::optional<qsizetype> countUnits(Pieces pieces)
{
    const simd::Kernels &kernels = simd::kernels();
    qsizetype units = 0;
    const uchar *begin = nullptr;
    const uchar *end = nullptr;
    while (pieces.next(begin, end))
        units += kernels.utf16Length(begin, end, breaks);
    if (pieces.failed())
        return std::nullopt;
    return units;
}

// How far past a part's planned start a place to cut is looked for.
constexpr qsizetype cutSearched = 4096;

// Where the bytes may be cut, given those from `near` on: before an ASCII
// byte that is no line break, which always begins a character and never
// parts a CR LF. Zero where there is none near.
qint64 cutNear(QByteArrayView fromNear, qint64 near)
{
    for (qsizetype at = 0; at < qMin(fromNear.size(), cutSearched); ++at) {
        const auto byte = uchar(fromNear[at]);
        if (byte < 0x80 && byte != '\r' && byte != '\n')
            return near + at;
    }
    return 0;
}

// The places where `size` bytes are cut into parts that decode side by
// side, one a thread, from the bytes near each planned cut (`bytesNear`
// gives them, empty when they cannot be read).
template <typename BytesNear>
std::vector<qint64> cutsOf(qint64 size, const BytesNear &bytesNear)
{
    const std::vector<qint64> bounds = partBounds(size, [&](qint64 near) { return cutNear(bytesNear(near), near); });
    return {bounds.begin() + 1, bounds.end() - 1};
}

// Decodes `size` bytes, handed out by `piecesOf(from, to)`, into the room
// from `first` to `roomEnd` (decodeText sizes it); `out` ends after the last
// unit. The parts between the `cuts` decode side by side, each right where
// the units of the parts before it end, once those are counted.
template <ReadBreaks breaks, typename PiecesOf>
bool decodeAll(const PiecesOf &piecesOf, qint64 size, const std::vector<qint64> &cuts, char16_t *first,
               char16_t *roomEnd, char16_t *&out)
{
    std::vector<qint64> bounds{0};
    bounds.insert(bounds.end(), cuts.begin(), cuts.end());
    bounds.push_back(size);
    const int parts = int(bounds.size()) - 1;
    std::vector<std::optional<qsizetype>> units(static_cast<std::size_t>(parts));
    runAtOnce(std::size_t(parts - 1), [&](std::size_t part) {
        units[part] = countUnits<breaks>(piecesOf(bounds[part], bounds[part + 1]));
    });
    std::vector<Decoding> decodings;
    char16_t *start = first;
    for (int part = 0; part < parts; ++part) {
        const bool last = part == parts - 1;
        const std::optional<qsizetype> partUnits = units[std::size_t(part)];
        // A failed read, or more units than bytes: no well-formed UTF-8.
        if (!last && (!partUnits || (breaks == ReadBreaks::AsStored && *partUnits > bounds[part + 1] - bounds[part])))
            return false;
        decodings.push_back({nullptr, nullptr, start, last ? roomEnd : start + *partUnits});
        start = decodings.back().outEnd;
    }
    std::vector<char> wellFormed(std::size_t(parts), false);
    runAtOnce(std::size_t(parts), [&](std::size_t part) {
        wellFormed[part] = decodePieces<breaks>(piecesOf(bounds[part], bounds[part + 1]), decodings[part]);
    });
    for (int part = 0; part < parts; ++part) {
        const Decoding &decoding = decodings[std::size_t(part)];
        if (!wellFormed[std::size_t(part)] || (part < parts - 1 && decoding.out != decoding.outEnd))
            return false;
    }
    out = decodings.back().out;
    return true;
}

template <typename PiecesOf>
bool decodeText(const PiecesOf &piecesOf, qint64 size, const std::vector<qint64> &cuts, ReadBreaks breaks,
                QString &text, DecodedRoom roomPages = DecodedRoom::HugePages)
{
    // A character takes no more units than bytes (four bytes make two units);
    // only a lone LF or CR may grow, into two. Pages never written cost no
    // memory, so the bound costs nothing either. Mapped at once, a text
    // takes about a unit a byte as a rule: those pages are mapped, and those
    // that stay unwritten go back once it is decoded.
    QString decoded;
    const qint64 room = size * (breaks == ReadBreaks::CrLf ? 2 : 1);
    if (roomPages == DecodedRoom::MappedAtOnce)
        reserveWrittenRoom(decoded, room, size);
    else
        reserveRoom(decoded, room);
    decoded.resize(room);
    auto *const first = reinterpret_cast<char16_t *>(decoded.data());
    char16_t *out = first;
    char16_t *const roomEnd = first + room;
    const bool wellFormed = breaks == ReadBreaks::CrLf
        ? decodeAll<ReadBreaks::CrLf>(piecesOf, size, cuts, first, roomEnd, out)
        : decodeAll<ReadBreaks::AsStored>(piecesOf, size, cuts, first, roomEnd, out);
    if (!wellFormed)
        return false;
    decoded.resize(out - first); // in place: shrinking never copies
    releaseUnwrittenRoom(decoded);
    text = std::move(decoded);
    return true;
}

} // namespace

bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text, DecodedRoom room)
{
    const auto *const begin = reinterpret_cast<const uchar *>(bytes.data());
    const std::vector<qint64> cuts = cutsOf(bytes.size(), [&](qint64 near) { return bytes.sliced(near); });
    const auto piecesOf = [begin](qint64 from, qint64 to) { return Pieces(begin + from, begin + to); };
    return decodeText(piecesOf, bytes.size(), cuts, breaks, text, room);
}

bool isUtf8(QByteArrayView bytes)
{
    const auto *const begin = reinterpret_cast<const uchar *>(bytes.data());
    return simd::kernels().isUtf8(begin, begin + bytes.size());
}

bool decodeUtf8(const ReadAt &readAt, qint64 size, ReadBreaks breaks, QString &text, DecodedRoom room)
{
    bool readsFailed = false;
    const std::vector<qint64> cuts = cutsOf(size, [&](qint64 near) {
        QByteArray fromNear(qMin<qint64>(cutSearched, size - near), Qt::Uninitialized);
        readsFailed = readsFailed || !readAt(near, fromNear.data(), fromNear.size());
        return fromNear;
    });
    if (readsFailed)
        return false;
    const auto piecesOf = [&readAt](qint64 from, qint64 to) { return Pieces(readAt, from, to); };
    return decodeText(piecesOf, size, cuts, breaks, text, room);
}

QString decodeUtf8KeepingBytes(QByteArrayView bytes, ReadBreaks breaks)
{
    QString text;
    QString run;
    while (!bytes.isEmpty()) {
        if (const qsizetype valid = wellFormedUtf8Prefix(bytes); valid > 0) {
            decodeUtf8(bytes.first(valid), breaks, run);
            if (text.isEmpty())
                text = std::move(run);
            else
                text += run;
            bytes = bytes.sliced(valid);
        }
        if (!bytes.isEmpty()) {
            text += QChar(char16_t(0xDC00 + uchar(bytes.front())));
            bytes = bytes.sliced(1);
        }
    }
    return text;
}

} // namespace lexiweave
