#include "tools/line_sort.h"

#include "common/text_room.h"
#include "tools/line_rules.h"

#include <algorithm>
#include <thread>

// The lines are sorted four code units at a time: by the packed units at
// one depth, then each run that agrees there and goes on is sorted by its
// next four units, and so on. Each line's text is read once per depth it
// reaches, not once per comparison, which keeps the sort in the cache.

namespace {

constexpr qsizetype headUnits = 4;
// Below this many lines a second thread costs more than it saves.
constexpr qsizetype parallelFrom = 1 << 15;

// The four units from `depth` on; missing units count as 0.
quint64 headAt(const SortLine &line, qsizetype depth)
{
    quint64 head = 0;
    for (qsizetype i = depth; i < depth + headUnits; ++i)
        head = head << 16 | (i < line.size ? line.begin[i] : 0);
    return head;
}

// The order at one depth: by the packed units, then by how many of them the
// line really has, so that a line ending there (its missing units read as 0)
// comes before the lines it begins. Lines that agree here and go on are
// sorted further at the next depth.
struct Key
{
    qsizetype depth;

    qsizetype unitsHere(const SortLine &line) const { return std::min(line.size, depth + headUnits); }
    bool operator()(const SortLine &left, const SortLine &right) const
    {
        if (left.head != right.head)
            return left.head < right.head;
        return unitsHere(left) < unitsHere(right);
    }
    bool goesOn(const SortLine &line) const { return line.size > depth + headUnits; }
};

struct Range
{
    SortLine *first;
    SortLine *last;
    qsizetype depth;
};

// Sorts lines whose heads hold their units at `depth` and that agree on
// everything before it. The runs still to sort are kept on a list, not the
// call stack: two long equal lines need one round per four units.
void sortFrom(Range range)
{
    std::vector<Range> pending{range};
    while (!pending.empty()) {
        const auto [first, last, depth] = pending.back();
        pending.pop_back();
        const Key key{depth};
        std::sort(first, last, key);
        for (SortLine *run = first; run != last;) {
            SortLine *runEnd = std::find_if(run + 1, last, [&](const SortLine &line) { return key(*run, line); });
            // Within a run the lines that go on are its last ones.
            SortLine *goOn = std::find_if(run, runEnd, [&](const SortLine &line) { return key.goesOn(line); });
            if (runEnd - goOn > 1) {
                for (SortLine *line = goOn; line != runEnd; ++line)
                    line->head = headAt(*line, depth + headUnits);
                pending.push_back({goOn, runEnd, depth + headUnits});
            }
            run = runEnd;
        }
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

void sortInCodeUnitOrder(std::vector<SortLine> &lines)
{
    // Equal lines are identical, so any correct sort gives the one possible
    // order, stable or not.
    SortLine *first = lines.data();
    SortLine *last = first + lines.size();
    if (last - first < parallelFrom) {
        sortFrom({first, last, 0});
        return;
    }
    // Split around a middle line: what sorts before it, what equals it at the
    // first depth, what sorts after it. The outer parts sort side by side.
    const Key key{0};
    SortLine *middle = first + (last - first) / 2;
    std::nth_element(first, middle, last, key);
    const SortLine pivot = *middle;
    SortLine *equalFirst = std::partition(first, middle, [&](const SortLine &line) { return key(line, pivot); });
    SortLine *equalLast = std::partition(middle, last, [&](const SortLine &line) { return !key(pivot, line); });
    std::thread after([&] { sortFrom({equalLast, last, 0}); });
    sortFrom({first, equalFirst, 0});
    // Lines equal at the first depth: those that go on are sorted further.
    SortLine *goOn = std::partition(equalFirst, equalLast, [&](const SortLine &line) { return !key.goesOn(line); });
    for (SortLine *line = goOn; line != equalLast; ++line)
        line->head = headAt(*line, headUnits);
    sortFrom({goOn, equalLast, headUnits});
    after.join();
}
