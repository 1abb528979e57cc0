#include "pipeline/external_sort.h"

#include "common/text_room.h"
#include "tools/line_rules.h"
#include "tools/line_sort.h"

namespace lexiweave {

namespace {

// What sorting a text of `units` code units in `lines` lines holds: the
// text and the engine's array of lines.
qint64 sortingBytes(qsizetype units, qsizetype lines)
{
    return qint64(units) * qint64(sizeof(char16_t)) + qint64(lines) * qint64(sizeof(SortLine));
}

qsizetype terminatedLines(QStringView block)
{
    return lineCount(block) - 1;
}

void appendSortedRun(QString &text, SortedRuns &runs)
{
    std::vector<SortLine> lines = sortLinesOf(QStringView(text).chopped(crlf.size()));
    sortInCodeUnitOrder(lines);
    const qint64 begin = runs.file->size();
    // Empty lines never reach the result.
    for (const SortLine &line : lines) {
        if (line.size > 0)
            appendLine(*runs.file, line.text());
    }
    runs.runs.push_back({begin, runs.file->size()});
    text.resize(0);
}

bool isBefore(const LineRecords &left, const LineRecords &right)
{
    return sortsBefore(left.line(), right.line());
}

std::vector<LineRecords> readersOf(const SpillFile &file, const SpillRange *first, const SpillRange *last,
                                   const SpillSizes &sizes)
{
    std::vector<LineRecords> readers;
    for (const SpillRange *run = first; run != last; ++run)
        readers.emplace_back(file, run->begin, run->end, sizes.bufferBytes(), false);
    return readers;
}

// Merges groups of runs into longer runs until one merge takes them all.
void narrowRuns(SortedRuns &runs, const SpillSizes &sizes)
{
    const size_t width = size_t(sizes.mergeWidth());
    while (runs.runs.size() > width) {
        runs.file->flush();
        SortedRuns merged{std::make_unique<SpillFile>(sizes.bufferBytes()), {}};
        for (size_t first = 0; first < runs.runs.size(); first += width) {
            const size_t last = std::min(first + width, runs.runs.size());
            std::vector<LineRecords> readers =
                readersOf(*runs.file, runs.runs.data() + first, runs.runs.data() + last, sizes);
            const qint64 begin = merged.file->size();
            mergeRecords(readers, isBefore, [&](const LineRecords &reader) { appendLine(*merged.file, reader.line()); });
            merged.runs.push_back({begin, merged.file->size()});
        }
        runs = std::move(merged);
    }
    runs.file->flush();
}

} // namespace

SortedRuns spillSortedRuns(InputsInTurn &input, const SpillSizes &sizes)
{
    SortedRuns runs{std::make_unique<SpillFile>(sizes.bufferBytes()), {}};
    // Room for the text of a run is taken once; pages never written to are
    // never held.
    const qint64 runBytes = sizes.budget * 3 / 4;
    QString text;
    reserveRoom(text, qsizetype(runBytes / qint64(sizeof(char16_t))));
    qsizetype lines = 0;
    QString block;
    while (input.next(block)) {
        const qsizetype blockLines = terminatedLines(block);
        if (!text.isEmpty() && sortingBytes(text.size() + block.size(), lines + blockLines) > runBytes) {
            appendSortedRun(text, runs);
            lines = 0;
        }
        text.append(QStringView(block));
        lines += blockLines;
    }
    if (!text.isEmpty())
        appendSortedRun(text, runs);
    return runs;
}

void writeMergedRuns(SortedRuns runs, const SpillSizes &sizes, TextOutput &output)
{
    narrowRuns(runs, sizes);
    std::vector<LineRecords> readers =
        readersOf(*runs.file, runs.runs.data(), runs.runs.data() + runs.runs.size(), sizes);
    writeMergedLines(readers, isBefore, sizes, output, [](const LineRecords &) { return true; });
}

} // namespace lexiweave
