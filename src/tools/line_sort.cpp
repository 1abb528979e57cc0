#include "tools/line_sort.h"

#include "tools/line_rules.h"

#include <algorithm>
#include <thread>

namespace {

constexpr qsizetype headUnits = 4;
// Below this many lines a second thread costs more than it saves.
constexpr size_t parallelFrom = 1 << 15;

SortLine sortLine(QStringView line)
{
    // Missing units count as 0; equal heads then fall through to the full
    // comparison, which tells "a" from "a" followed by U+0000.
    quint64 head = 0;
    for (qsizetype i = 0; i < headUnits; ++i)
        head = head << 16 | (i < line.size() ? line.utf16()[i] : 0);
    return {head, line.utf16(), line.size()};
}

bool sortsBefore(const SortLine &left, const SortLine &right)
{
    if (left.head != right.head)
        return left.head < right.head;
    // Equal heads: the first units both lines have (up to four) are equal.
    const qsizetype from = std::min({headUnits, left.size, right.size});
    return std::lexicographical_compare(left.begin + from, left.begin + left.size, right.begin + from,
                                        right.begin + right.size);
}

} // namespace

std::vector<SortLine> sortLinesOf(QStringView text)
{
    std::vector<SortLine> lines;
    qsizetype start = 0;
    for (qsizetype at = nextCrlf(text, 0); at >= 0; at = nextCrlf(text, start)) {
        lines.push_back(sortLine(text.sliced(start, at - start)));
        start = at + crlf.size();
    }
    lines.push_back(sortLine(text.sliced(start)));
    return lines;
}

void sortInCodeUnitOrder(std::vector<SortLine> &lines)
{
    // Equal lines are identical, so any correct sort gives the one possible
    // order; std::sort is used for its bounded depth and n log n.
    if (lines.size() < parallelFrom) {
        std::sort(lines.begin(), lines.end(), sortsBefore);
        return;
    }
    const auto middle = lines.begin() + lines.size() / 2;
    std::thread secondHalf([&] { std::sort(middle, lines.end(), sortsBefore); });
    std::sort(lines.begin(), middle, sortsBefore);
    secondHalf.join();
    std::vector<SortLine> merged(lines.size());
    std::merge(lines.begin(), middle, middle, lines.end(), merged.begin(), sortsBefore);
    lines = std::move(merged);
}
