#include "pipeline/external_dedupe.h"

#include "tools/line_rules.h"
#include "tools/seen_lines.h"

#include <QHashFunctions>

#include <limits>
#include <sys/resource.h>
#include <utility>

namespace lexiweave {

namespace {

// Not the seed of the seen-lines table: the lines of one part would all
// fall into a few of its slots.
constexpr size_t partSeed = 0x9E3779B97F4A7C15u & std::numeric_limits<size_t>::max();
constexpr qsizetype mostParts = 256; // open files at once

// The parts' files that may be open at once: within the process's limit on
// open files, less a few for the inputs, the outputs and the program's own.
qsizetype partsOpenAtOnce()
{
    constexpr rlim_t kept = 16;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return mostParts;
    return limit.rlim_cur > kept + 2 ? qMin(qsizetype(limit.rlim_cur - kept), mostParts) : 2;
}

// Enough parts that the distinct lines of one (their text twice over as
// UTF-16, with the set's slots) fill about half the budget.
qsizetype partCount(qint64 inputBytes, const SpillSizes &sizes)
{
    const qint64 wanted = (inputBytes * 8 + sizes.budget - 1) / qMax<qint64>(sizes.budget, 1);
    return qsizetype(qBound(qint64(2), wanted, qint64(partsOpenAtOnce())));
}

// The first occurrence of each line of one part, appended to `kept`. The
// part's distinct lines are kept in one text, each followed by CR LF, for
// the seen-lines set to point into.
SpillRange keepFirstOccurrences(const SpillFile &part, SpillFile &kept, const SpillSizes &sizes)
{
    SeenLines seen;
    QString store;
    const qint64 begin = kept.size();
    LineRecords records(part, 0, part.size(), sizes.bufferBytes(), true);
    while (records.next()) {
        if (!seen.add(store, records.line(), store.size()))
            continue;
        store.append(records.line()).append(crlf);
        appendLine(kept, records.position(), records.line());
    }
    return {begin, kept.size()};
}

} // namespace

FirstOccurrences spillFirstOccurrences(BlocksReadAhead &input, qint64 inputBytes, const SpillSizes &sizes)
{
    const qsizetype count = partCount(inputBytes, sizes);
    const qsizetype writerBytes = qsizetype(qBound(qint64(4) << 10, sizes.budget / 4 / count, qint64(1) << 20));
    std::vector<std::unique_ptr<SpillFile>> parts;
    for (qsizetype part = 0; part < count; ++part)
        parts.push_back(std::make_unique<SpillFile>(writerBytes));

    qint64 position = 0;
    while (const std::optional<InputBlock> read = input.next()) {
        for (QStringView line : TextLines(QStringView(read->text).chopped(crlf.size()))) {
            const size_t part = qHash(line, partSeed) % size_t(count);
            appendLine(*parts[part], position++, line);
        }
    }

    FirstOccurrences kept{std::make_unique<SpillFile>(sizes.bufferBytes()), {}};
    for (std::unique_ptr<SpillFile> &part : parts) {
        part->flush();
        kept.parts.push_back(keepFirstOccurrences(*part, *kept.file, sizes));
        part.reset(); // its room on the disk goes back at once
    }
    kept.file->flush();
    return kept;
}

void writeFirstOccurrences(FirstOccurrences kept, const SpillSizes &sizes, TextOutput &output)
{
    std::vector<LineRecords> readers;
    for (const SpillRange &part : kept.parts)
        readers.emplace_back(*kept.file, part.begin, part.end, sizes.bufferBytes(), true);
    bool first = true;
    const auto isBefore = [](const LineRecords &left, const LineRecords &right) {
        return left.position() < right.position();
    };
    // Into the empty Results box an empty line writes nothing.
    writeMergedLines(readers, isBefore, sizes, output, [&](const LineRecords &reader) {
        return !(std::exchange(first, false) && reader.line().isEmpty());
    });
}

} // namespace lexiweave
