#include "tools/line_sort.h"

#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/text_room.h"
#include "tools/line_rules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace lexiweave {

// The lines are sorted four code units at a time: by the packed units at
// one depth, then each run that agrees there and goes on is sorted by its
// next four units, and so on. Each line's text is read once per depth it
// reaches, not once per comparison, which keeps the sort in the cache.
//
// Lines that all agree at a depth (equal lines, a long shared beginning)
// would gain only four units a round that way. They are compared with one
// of them instead, a block of units at a time, and each jumps to where it
// parts from that line.

namespace {

// As many units as one 64-bit head holds: four code units, eight bytes.
template <typename Unit>
constexpr qsizetype headUnits = qsizetype(sizeof(quint64) / sizeof(Unit));
// Below this many lines to sort threads of their own cost more than they
// save (a text to write is cut in partCount parts).
constexpr qsizetype parallelLinesFrom = 1 << 15;

// The head's units from `depth` on; missing units count as 0.
template <typename Unit>
quint64 headAt(const LineOf<Unit> &line, qsizetype depth)
{
    quint64 head = 0;
    for (qsizetype i = depth; i < depth + headUnits<Unit>; ++i)
        head = head << (8 * sizeof(Unit)) | (i < line.size ? line.begin[i] : 0);
    return head;
}

template <typename Unit>
void setHeadsAt(LineOf<Unit> *first, LineOf<Unit> *last, qsizetype depth)
{
    for (LineOf<Unit> *line = first; line != last; ++line)
        line->head = headAt(*line, depth);
}

// Where two lines that agree before `depth` part: the first unit that
// differs, or the end of the shorter one. Whole blocks go through memcmp,
// which the C library vectorises; only the block that differs is searched.
template <typename Unit>
qsizetype partingAt(const LineOf<Unit> &left, const LineOf<Unit> &right, qsizetype depth)
{
    constexpr qsizetype blockUnits = 64 / qsizetype(sizeof(Unit)); // 64 bytes a block
    const qsizetype size = std::min(left.size, right.size);
    qsizetype at = depth;
    while (at + blockUnits <= size
           && std::memcmp(left.begin + at, right.begin + at, blockUnits * sizeof(Unit)) == 0)
        at += blockUnits;
    while (at < size && left.begin[at] == right.begin[at])
        ++at;
    return at;
}

// Equal lines all read the first one's text, so that writing them out
// reads one place in memory instead of many.
template <typename Unit>
void shareText(LineOf<Unit> *first, LineOf<Unit> *last)
{
    for (LineOf<Unit> *line = first + 1; line < last; ++line)
        line->begin = first->begin;
}

// The order at one depth: by the packed units, then by how many of them the
// line really has, so that a line ending there (its missing units read as 0)
// comes before the lines it begins. Lines that agree here and go on are
// sorted further at the next depth.
template <typename Unit>
struct Key
{
    qsizetype depth;

    qsizetype unitsHere(const LineOf<Unit> &line) const { return std::min(line.size, depth + headUnits<Unit>); }
    bool operator()(const LineOf<Unit> &left, const LineOf<Unit> &right) const
    {
        if (left.head != right.head)
            return left.head < right.head;
        return unitsHere(left) < unitsHere(right);
    }
    bool goesOn(const LineOf<Unit> &line) const { return line.size > depth + headUnits<Unit>; }
};

template <typename Unit>
struct Range
{
    LineOf<Unit> *first;
    LineOf<Unit> *last;
    qsizetype depth;
};

template <typename Unit>
using Pending = std::vector<Range<Unit>>;

// One round by the heads at the range's depth; the runs that agree there and
// go on are left for the next depth.
template <typename Unit>
void sortByHeads(const Range<Unit> &range, Pending<Unit> &pending)
{
    using Line = LineOf<Unit>;
    const auto [first, last, depth] = range;
    const Key<Unit> key{depth};
    std::sort(first, last, key);
    for (Line *run = first; run != last;) {
        Line *runEnd = std::find_if(run + 1, last, [&](const Line &line) { return key(*run, line); });
        // Within a run the lines that go on are its last ones; those that
        // end here are equal.
        Line *goOn = std::find_if(run, runEnd, [&](const Line &line) { return key.goesOn(line); });
        shareText(run, goOn);
        if (runEnd - goOn > 1) {
            setHeadsAt(goOn, runEnd, depth + headUnits<Unit>);
            pending.push_back({goOn, runEnd, depth + headUnits<Unit>});
        }
        run = runEnd;
    }
}

// Lines that agree on their heads at the range's depth, compared with the
// middle one from there on. A line before it comes before every line that
// parts from it later; a line after it comes after them. So the lines are
// ordered by side and by where they part, the equal ones between, and the
// lines of one side that part at the same place go on from there together.
template <typename Unit>
void sortAroundMiddle(const Range<Unit> &range, Pending<Unit> &pending)
{
    using Line = LineOf<Unit>;
    const auto [first, last, depth] = range;
    const Line middle = first[(last - first) / 2];
    // The side and the place packed in the head: before, equal, after.
    constexpr quint64 equal = quint64(1) << 62;
    for (Line *line = first; line != last; ++line) {
        const qsizetype at = partingAt(*line, middle, depth);
        const bool before = at < middle.size && (at == line->size || line->begin[at] < middle.begin[at]);
        const bool after = at < line->size && (at == middle.size || line->begin[at] > middle.begin[at]);
        line->head = before ? quint64(at) : after ? 3 * equal - quint64(at) : equal;
    }
    std::sort(first, last, [](const Line &left, const Line &right) { return left.head < right.head; });
    for (Line *run = first; run != last;) {
        const quint64 place = run->head;
        Line *runEnd = std::find_if(run + 1, last, [&](const Line &line) { return line.head != place; });
        if (place == equal) {
            shareText(run, runEnd);
        } else if (runEnd - run > 1) {
            const qsizetype at = qsizetype(place < equal ? place : 3 * equal - place);
            setHeadsAt(run, runEnd, at);
            pending.push_back({run, runEnd, at});
        }
        run = runEnd;
    }
}

template <typename Unit>
bool agreeOnHeads(const Range<Unit> &range)
{
    const Key<Unit> key{range.depth};
    return std::all_of(range.first + 1, range.last, [&](const LineOf<Unit> &line) {
        return line.head == range.first->head && key.unitsHere(line) == key.unitsHere(*range.first);
    });
}

// Sorts lines whose heads hold their units at `depth` and that agree on
// everything before it. The runs still to sort are kept on a list, not the
// call stack: deep runs would otherwise nest deeply.
template <typename Unit>
void sortFrom(Range<Unit> range)
{
    if (range.last - range.first < 2)
        return;
    Pending<Unit> pending{range};
    while (!pending.empty()) {
        const Range<Unit> next = pending.back();
        pending.pop_back();
        if (agreeOnHeads(next))
            sortAroundMiddle(next, pending);
        else
            sortByHeads(next, pending);
    }
}

} // namespace

std::vector<SortLine> sortLinesOf(QStringView text)
{
    std::vector<SortLine> lines;
    reserveRoom(lines, lineCount(text));
    for (QStringView view : TextLines(text)) {
        SortLine line{0, view.utf16(), view.size()};
        line.head = headAt(line, 0);
        lines.push_back(line);
    }
    return lines;
}

void placeByteLines(std::vector<ByteLine> &lines, const uchar *text)
{
    const int parts = qsizetype(lines.size()) >= parallelLinesFrom ? workThreads() : 1;
    runAtOnce(size_t(parts), [&](std::size_t part) {
        ByteLine *const last = lines.data() + lines.size() / size_t(parts) * (part + 1);
        ByteLine *line = lines.data() + lines.size() / size_t(parts) * part;
        for (; line != (part + 1 == size_t(parts) ? lines.data() + lines.size() : last); ++line) {
            line->begin = text + line->head;
            line->head = headAt(*line, 0);
        }
    });
}

bool sortsBefore(QStringView left, QStringView right)
{
    // char16_t compares as an unsigned number: code-unit order, as above.
    return std::u16string_view(left.utf16(), size_t(left.size()))
        < std::u16string_view(right.utf16(), size_t(right.size()));
}

namespace {

// Sorts the lines on up to `threads` threads: split around a middle line
// into what sorts before it, what equals it at the first depth and what
// sorts after it, the outer parts each on half of the threads.
template <typename Unit>
void sortSplitting(LineOf<Unit> *first, LineOf<Unit> *last, int threads)
{
    using Line = LineOf<Unit>;
    if (threads < 2 || last - first < parallelLinesFrom) {
        sortFrom(Range<Unit>{first, last, 0});
        return;
    }
    const Key<Unit> key{0};
    Line *middle = first + (last - first) / 2;
    std::nth_element(first, middle, last, key);
    const Line pivot = *middle;
    Line *equalFirst = std::partition(first, middle, [&](const Line &line) { return key(line, pivot); });
    Line *equalLast = std::partition(middle, last, [&](const Line &line) { return !key(pivot, line); });
    const int after = threads / 2;
    runSideBySide([&] { sortSplitting(equalLast, last, after); },
                  [&] {
                      sortSplitting(first, equalFirst, threads - after);
                      sortFrom(Range<Unit>{equalFirst, equalLast, 0});
                  });
}

} // namespace

void sortInCodeUnitOrder(std::vector<SortLine> &lines)
{
    // Equal lines are identical, so any correct sort gives the one possible
    // order, stable or not.
    sortSplitting(lines.data(), lines.data() + lines.size(), workThreads());
}

void sortInByteOrder(std::vector<ByteLine> &lines)
{
    sortSplitting(lines.data(), lines.data() + lines.size(), workThreads());
}

namespace {

// Each line followed by CR LF, from `out` on. The sorted lines lie all over
// the text: each is fetched a few lines before it is copied, so that the
// copies do not wait for memory.
void copyLines(const SortLine *first, const SortLine *last, char16_t *out)
{
    constexpr qsizetype fetchAhead = 16;
    for (const SortLine *line = first; line != last; ++line) {
#if defined(__GNUC__) // a hint only: compilers without it copy unhinted
        if (last - line > fetchAhead)
            __builtin_prefetch(line[fetchAhead].begin);
#endif
        out = std::copy_n(line->begin, line->size, out);
        out = std::copy_n(crlf.utf16(), crlf.size(), out);
    }
}

// True when the sorted lines are the text as it is, each where the one
// before it ends (a text already in order, or of one line), and none is
// empty: an empty line, sorted first, drops out of the result.
bool isItsOwnResult(QStringView text, const std::vector<SortLine> &lines)
{
    qsizetype at = 0;
    for (const SortLine &line : lines) {
        if (line.size == 0 || line.begin != text.utf16() + at)
            return false;
        at += line.size + crlf.size();
    }
    return at == text.size() + crlf.size();
}

} // namespace

QString joinSortedLines(const QString &text, const std::vector<SortLine> &lines)
{
    // No copy of a text that is its own result.
    if (isItsOwnResult(text, lines))
        return text;
    const SortLine *last = lines.data() + lines.size();
    const SortLine *first = std::find_if(lines.data(), last, [](const SortLine &line) { return line.size > 0; });
    qsizetype size = 0;
    for (const SortLine *line = first; line != last; ++line)
        size += line->size + crlf.size();
    QString joined;
    reserveRoom(joined, size);
    joined.resize(size);
    auto *const out = reinterpret_cast<char16_t *>(joined.data());
    // Most of the time goes to the system handing out the room's fresh
    // pages, so a large result is written in parts side by side, each
    // beginning with a line: the lines of part k, and where it is written.
    const qint64 parts = partCount(size);
    std::vector<const SortLine *> starts{first};
    std::vector<qsizetype> offsets{0};
    qsizetype offset = 0;
    for (const SortLine *line = first; line != last; ++line) {
        if (qsizetype(starts.size()) < parts && offset >= size / parts * qsizetype(starts.size())) {
            starts.push_back(line);
            offsets.push_back(offset);
        }
        offset += line->size + crlf.size();
    }
    starts.push_back(last);
    runAtOnce(offsets.size(), [&](std::size_t part) { copyLines(starts[part], starts[part + 1], out + offsets[part]); });
    joined.chop(qMin(size, crlf.size()));
    return joined;
}

} // namespace lexiweave
