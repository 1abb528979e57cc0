#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <vector>

namespace lexiweave {

// One line of a text being sorted: where it is in the text, and its first
// units (four code units, or eight bytes) packed into one number, so that
// most comparisons never leave the array of lines.
template <typename Unit>
struct LineOf
{
    quint64 head;
    const Unit *begin;
    qsizetype size;

    QStringView text() const
        requires std::same_as<Unit, char16_t>
    {
        return QStringView(begin, size);
    }
};

using SortLine = LineOf<char16_t>;

// A line of bytes, sorted by their values: for a compact form of a text
// whose byte order is its code-unit order.
using ByteLine = LineOf<uchar>;

// The lines of `text`, cut at every CR LF, in text order. They point into
// `text`, which must outlive them.
std::vector<SortLine> sortLinesOf(QStringView text);

// Lines of bytes whose heads hold their places in `text` (a text that may
// still move while it grows), made to point into it, ready to sort.
void placeByteLines(std::vector<ByteLine> &lines, const uchar *text);

// The order of sortInCodeUnitOrder for two lines: true when `left` comes
// before `right`. For those who sort by pieces and merge them.
bool sortsBefore(QStringView left, QStringView right);

// Puts the lines in plain code-unit order: the first differing 16-bit code
// decides, a line that begins another comes first. No locale, no case rules.
void sortInCodeUnitOrder(std::vector<SortLine> &lines);
// The same for lines of bytes: the first differing byte decides.
void sortInByteOrder(std::vector<ByteLine> &lines);

// The sorted lines of `text` as the Results append rule writes them one by
// one into an empty box: the empty lines (sorted first) vanish, the others
// are joined by CR LF.
QString joinSortedLines(const QString &text, const std::vector<SortLine> &lines);

} // namespace lexiweave
