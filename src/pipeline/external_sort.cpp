#include "pipeline/external_sort.h"

#include "common/side_thread.h"
#include "common/text_room.h"
#include "pipeline/order_keeping_bytes.h"
#include "pipeline/pieces_output.h"
#include "pipeline/sorted_pieces.h"
#include "tools/line_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <system_error>
#include <sys/mman.h>

namespace lexiweave {

namespace {

// The ranges of a merge in pieces are cut at line beginnings of at most
// this many bytes: lines that begin alike go to the same piece.
constexpr qsizetype keyBytes = 256;

// The bytes of a piece of a held run's result: larger than a piece of
// code units, as a byte takes half their room.
constexpr qsizetype heldPieceBytes = 4 * pieceUnits;

// What sorting a run of `bytes` in `lines` lines holds: the text and the
// engine's array of lines.
qint64 sortingBytes(qsizetype bytes, qsizetype lines)
{
    return qint64(bytes) + qint64(lines) * qint64(sizeof(ByteLine));
}

QByteArrayView bytesOf(const ByteLine &line, qsizetype from, qsizetype to)
{
    return QByteArrayView(reinterpret_cast<const char *>(line.begin) + from, to - from);
}

QByteArrayView bytesOf(const ByteLine &line)
{
    return bytesOf(line, 0, line.size);
}

// Adds a line to a piece of the output, in the output's form.
void appendToPiece(OutputPiece &piece, QByteArrayView line, bool ends, bool surrogates)
{
    if (piece.utf8) {
        if (surrogates)
            appendAsUtf8(piece.bytes, line);
        else
            piece.bytes.append(line);
        if (ends)
            piece.bytes.append(piece.lineBreak);
    } else {
        appendAsUnits(piece.units, line);
        if (ends)
            piece.units.append(crlf);
    }
}

// Writes the sorted lines of a run, without the empty ones, as records,
// marking where one begins every so many bytes. The lines lie all over
// the text: pieces of them are made into records on threads of their own,
// and written in order here.
void spillRun(SortedRuns &runs, const std::vector<ByteLine> &lines, const SpillSizes &sizes)
{
    if (!runs.file)
        runs.file = std::make_unique<SpillFile>(sizes.bufferBytes());
    SpillFile &file = *runs.file;
    std::vector<size_t> cuts{0};
    qint64 filled = 0;
    for (size_t at = 0; at < lines.size(); ++at) {
        if (filled >= sizes.pieceBytes()) {
            cuts.push_back(at);
            filled = 0;
        }
        filled += lines[at].size + 1;
    }
    cuts.push_back(lines.size());
    struct Records
    {
        QByteArray bytes;
        std::vector<qsizetype> marks; // within the piece
    };
    SortedRun run{file.size(), 0, {}};
    const auto make = [&](std::size_t k, Records &records) {
        records.bytes.resize(0);
        records.marks.clear();
        qsizetype nextMark = 0;
        for (size_t at = cuts[k]; at < cuts[k + 1]; ++at) {
            if (lines[at].size == 0)
                continue;
            if (records.bytes.size() >= nextMark) {
                records.marks.push_back(records.bytes.size());
                nextMark = records.bytes.size() + sizes.markBytes();
            }
            appendRecord(records.bytes, bytesOf(lines[at]));
        }
    };
    const auto use = [&](Records &records) {
        for (const qsizetype mark : records.marks)
            run.marks.push_back(file.size() + mark);
        file.append(records.bytes);
        return true;
    };
    makeAheadInOrder<Records>(cuts.size() - 1, std::size_t(workThreads()), make, use);
    run.end = file.size();
    runs.runs.push_back(std::move(run));
}

// The lines of the text from `from` on (each followed by CR LF), their
// places held in their heads: the text may yet move as it grows.
void cutLines(QByteArrayView text, qsizetype from, std::vector<ByteLine> &lines)
{
    for (qsizetype at = from; at < text.size();) {
        qsizetype end = at;
        while ((end = text.indexOf('\r', end)) >= 0 && (end + 1 == text.size() || text[end + 1] != '\n'))
            ++end;
        if (end < 0)
            end = text.size();
        lines.push_back({quint64(at), nullptr, end - at});
        at = end + crlf.size();
    }
}

// Sorts the lines of the text, whose heads hold their places.
void sortPlaced(std::vector<ByteLine> &lines, const QByteArray &text)
{
    placeByteLines(lines, reinterpret_cast<const uchar *>(text.constData()));
    sortInByteOrder(lines);
}

// Asks the system for the pages of a room's first bytes ahead of their
// writing, on threads of their own: written one after another as a text
// comes, pages that come slowly would cost the reading most of its time.
// Only the page tables change, never what is written meanwhile.
class PagesAhead
{
public:
    PagesAhead(char *room, qsizetype bytes)
    {
#ifdef MADV_POPULATE_WRITE
        constexpr std::uintptr_t page = 4096;
        const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(room) + page - 1) & ~(page - 1);
        const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(room) + std::uintptr_t(qMax<qsizetype>(bytes, 0))) & ~(page - 1);
        const std::uintptr_t threads = last - first >= (std::uintptr_t(16) << 20) ? 4 : 1;
        const std::uintptr_t share = ((last - first) / threads + page - 1) & ~(page - 1);
        try {
            for (std::uintptr_t at = first; at < last; at += share) {
                const std::uintptr_t end = std::min(at + share, last);
                m_threads.emplace_back([at, end] { ::madvise(reinterpret_cast<void *>(at), end - at, MADV_POPULATE_WRITE); });
            }
        } catch (const std::system_error &) {
            // Without them the pages come as they are written.
        }
#else
        Q_UNUSED(room);
        Q_UNUSED(bytes);
#endif
    }

private:
    std::deque<SideThread> m_threads;
};

// The first place at or after `at` where a line of order-keeping bytes may
// be cut: at a unit's first byte, never between the halves of a pair.
qsizetype outsideUnits(const ByteLine &line, qsizetype at)
{
    while (at < line.size && (line.begin[at] & 0xC0) == 0x80)
        ++at;
    const auto surrogateAt = [&](qsizetype place, uchar from, uchar to) {
        return place >= 0 && place + 1 < line.size && line.begin[place] == 0xED && line.begin[place + 1] >= from
            && line.begin[place + 1] <= to;
    };
    if (surrogateAt(at - 3, 0xA0, 0xAF) && surrogateAt(at, 0xB0, 0xBF))
        at += 3;
    return at;
}

void writeHeld(const SortedRuns &runs, TextOutput &output)
{
    const ByteLine *last = runs.heldLines.data() + runs.heldLines.size();
    // Empty lines, sorted first, drop out of the result.
    const ByteLine *first =
        std::find_if<const ByteLine *>(runs.heldLines.data(), last, [](const ByteLine &line) { return line.size > 0; });
    const auto cuts = sortedCuts(first, last, heldPieceBytes, outsideUnits);
    writePiecesAhead(cuts.size() - 1, [&](std::size_t k, OutputPiece &piece) {
        forEachInPiece(cuts, k, [&](const ByteLine &line, qsizetype from, qsizetype to, bool ends) {
            appendToPiece(piece, bytesOf(line, from, to), ends, runs.surrogates);
        });
    }, output);
}

struct Segment
{
    qint64 begin;
    qint64 end;
};

bool isBefore(const ByteRecords &left, const ByteRecords &right)
{
    return bytesBefore(left.record(), right.record());
}

// Merges the segments of a spill file, handing each record to `take` in order.
template <typename Take>
void mergeSegments(const SpillFile &file, const std::vector<Segment> &segments, qsizetype bufferBytes, Take take)
{
    std::vector<ByteRecords> readers;
    for (const Segment &segment : segments) {
        if (segment.end > segment.begin)
            readers.emplace_back(file, segment.begin, segment.end, bufferBytes);
    }
    mergeRecords(readers, isBefore, [&](const ByteRecords &reader) { take(reader.record()); });
}

// Merges groups of runs into longer runs until one merge takes them all.
void narrowRuns(SortedRuns &runs, const SpillSizes &sizes)
{
    const size_t width = size_t(sizes.mergeWidth());
    while (runs.runs.size() > width) {
        runs.file->flush();
        SortedRuns merged;
        merged.surrogates = runs.surrogates;
        merged.file = std::make_unique<SpillFile>(sizes.bufferBytes());
        for (size_t first = 0; first < runs.runs.size(); first += width) {
            std::vector<Segment> segments;
            for (size_t at = first; at < std::min(first + width, runs.runs.size()); ++at)
                segments.push_back({runs.runs[at].begin, runs.runs[at].end});
            SpillFile &file = *merged.file;
            SortedRun run{file.size(), 0, {}};
            qint64 nextMark = run.begin;
            mergeSegments(*runs.file, segments, sizes.bufferBytes(), [&](QByteArrayView record) {
                if (file.size() >= nextMark) {
                    run.marks.push_back(file.size());
                    nextMark = file.size() + sizes.markBytes();
                }
                appendRecord(file, record);
            });
            run.end = file.size();
            merged.runs.push_back(std::move(run));
        }
        runs = std::move(merged);
    }
    runs.file->flush();
}

// The record at `offset`: its first bytes (at most `most`), or nothing at
// the run's end.
std::optional<QByteArray> recordStart(const SpillFile &file, qint64 offset, qint64 end, qsizetype most)
{
    if (offset >= end)
        return std::nullopt;
    QByteArray bytes(qsizetype(qMin<qint64>(10 + most, end - offset)), Qt::Uninitialized);
    bytes.resize(file.readAt(offset, bytes.data(), bytes.size()));
    quint64 size = 0;
    qsizetype at = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        const uchar byte = uchar(bytes[at++]);
        size |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return bytes.sliced(at, qMin(qsizetype(qMin<quint64>(size, quint64(most))), bytes.size() - at));
}

// Where the first record not before `key` begins in a run, or its end.
qint64 lowerBound(const SpillFile &file, const SortedRun &run, QByteArrayView key, const SpillSizes &sizes)
{
    // A record's first keyBytes + 1 bytes order it against a key of at most keyBytes.
    const auto before = [&](qint64 mark) { return bytesBefore(*recordStart(file, mark, run.end, keyBytes + 1), key); };
    const auto firstNotBefore = std::partition_point(run.marks.begin(), run.marks.end(), before);
    const qint64 from = firstNotBefore == run.marks.begin() ? run.begin : *(firstNotBefore - 1);
    const qint64 to = firstNotBefore == run.marks.end() ? run.end : *firstNotBefore;
    ByteRecords records(file, from, to, sizes.markBytes() + 16);
    while (records.next()) {
        if (!bytesBefore(records.record(), key))
            return records.offset();
    }
    return to;
}

// The line beginnings that cut the runs into pieces of about pieceBytes: a
// sample of the runs, a record at each mark, in order.
std::vector<QByteArray> pieceKeys(const SortedRuns &runs, const SpillSizes &sizes)
{
    std::vector<QByteArray> samples;
    qint64 total = 0;
    for (const SortedRun &run : runs.runs) {
        total += run.end - run.begin;
        for (const qint64 mark : run.marks)
            samples.push_back(*recordStart(*runs.file, mark, run.end, keyBytes));
    }
    std::sort(samples.begin(), samples.end(), [](const QByteArray &left, const QByteArray &right) {
        return bytesBefore(left, right);
    });
    const qint64 pieces = qBound<qint64>(1, total / sizes.pieceBytes(), qint64(samples.size()));
    std::vector<QByteArray> keys;
    for (qint64 piece = 1; piece < pieces; ++piece) {
        const QByteArray &key = samples[size_t(piece * qint64(samples.size()) / pieces)];
        if (keys.empty() || bytesBefore(keys.back(), key))
            keys.push_back(key);
    }
    return keys;
}

// One piece of a merge: what each run holds of it, and, when that is not
// too large, the piece merged and encoded.
struct MergedPiece
{
    std::vector<Segment> segments;
    bool streamed = false; // too large to hold: merged as it is written
    OutputPiece output;
};

void mergeInPieces(SortedRuns &runs, const SpillSizes &sizes, TextOutput &output)
{
    const std::vector<QByteArray> keys = pieceKeys(runs, sizes);
    const SpillFile &file = *runs.file;
    const bool utf8 = output.form().encoding == TextEncoding::Utf8;
    const QByteArrayView lineBreak = output.form().lineBreaks == LineBreakStyle::Lf ? "\n" : "\r\n";
    const auto fresh = [&](OutputPiece &piece) {
        piece.utf8 = utf8;
        piece.lineBreak = lineBreak;
        piece.units.resize(0);
        piece.bytes.resize(0);
    };
    const auto write = [&](const OutputPiece &piece) {
        if (utf8)
            output.writeEncoded(piece.bytes);
        else
            output.write(piece.units);
    };
    const auto make = [&](std::size_t k, MergedPiece &piece) {
        piece.segments.clear();
        qint64 bytes = 0;
        for (const SortedRun &run : runs.runs) {
            const qint64 begin = k == 0 ? run.begin : lowerBound(file, run, keys[k - 1], sizes);
            const qint64 end = k == keys.size() ? run.end : lowerBound(file, run, keys[k], sizes);
            piece.segments.push_back({begin, end});
            bytes += end - begin;
        }
        fresh(piece.output);
        piece.streamed = bytes > 4 * qint64(sizes.pieceBytes());
        if (!piece.streamed)
            mergeSegments(file, piece.segments, sizes.bufferBytes(),
                          [&](QByteArrayView record) { appendToPiece(piece.output, record, true, runs.surrogates); });
    };
    const auto use = [&](MergedPiece &piece) {
        if (!piece.streamed) {
            write(piece.output);
            return true;
        }
        // Lines that begin alike in great number: merged here, a buffer at a time.
        mergeSegments(file, piece.segments, sizes.bufferBytes(), [&](QByteArrayView record) {
            appendToPiece(piece.output, record, true, runs.surrogates);
            if (piece.output.bytes.size() + piece.output.units.size() >= sizes.pieceBytes()) {
                write(piece.output);
                fresh(piece.output);
            }
        });
        write(piece.output);
        return true;
    };
    makeAheadInOrder<MergedPiece>(keys.size() + 1, std::size_t(qMax(workThreads() - 1, 1)), make, use);
}

} // namespace

SortedRuns sortRuns(BlocksReadAhead &input, qint64 inputBytes, const SpillSizes &sizes)
{
    SortedRuns runs;
    const qint64 runBytes = sizes.budget * 3 / 4;
    // Room for about the input's text, which is this form's size for most
    // texts; pages never written to are never held, and a text that needs
    // more grows (a large room moves without a copy).
    // The block that ends a run comes in before the run is cut: room for it
    // too, three bytes a code unit.
    QByteArray text;
    reserveRoom(text, qsizetype(qMin(runBytes, 2 * inputBytes) + 6 * qint64(sizes.blockBytes()) + 64));
    std::optional<PagesAhead> pages;
    // A run of a larger text holds its lines' array too: about half of it text.
    pages.emplace(text.data(), qsizetype(inputBytes <= runBytes ? inputBytes : runBytes / 2));
    std::vector<ByteLine> lines;
    lines.reserve(size_t(qMin<qint64>(runBytes / qint64(sizeof(ByteLine)), inputBytes / 32) + 1024));
    while (const std::optional<InputBlock> read = input.next()) {
        const QString &block = read->text;
        const qsizetype start = text.size();
        const size_t firstLine = lines.size();
        if (appendOrderKeepingBytes(text, block))
            runs.surrogates = true;
        cutLines(text, start, lines);
        if (start == 0 || sortingBytes(text.size(), qsizetype(lines.size())) <= runBytes)
            continue;
        // The run ends before this block, which begins the next: the
        // block's lines go to the front, in the same room.
        pages.reset();
        std::vector<ByteLine> next(lines.begin() + qsizetype(firstLine), lines.end());
        lines.resize(firstLine);
        sortPlaced(lines, text);
        spillRun(runs, lines, sizes);
        // Moved in place: a removal at the front would leave its room unused.
        std::memmove(text.data(), text.constData() + start, size_t(text.size() - start));
        text.resize(text.size() - start);
        lines.clear();
        for (ByteLine &line : next)
            lines.push_back({line.head - quint64(start), nullptr, line.size});
    }
    pages.reset();
    sortPlaced(lines, text);
    if (!runs.file) {
        runs.heldLines = std::move(lines);
        runs.held = std::move(text);
        return runs;
    }
    spillRun(runs, lines, sizes);
    runs.file->flush();
    return runs;
}

void writeSortedRuns(SortedRuns runs, const SpillSizes &sizes, TextOutput &output)
{
    if (!runs.file) {
        writeHeld(runs, output);
        return;
    }
    narrowRuns(runs, sizes);
    mergeInPieces(runs, sizes, output);
}

} // namespace lexiweave
