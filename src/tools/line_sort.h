#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace lexiweave {

// One line of a text being sorted: where it is in the text, and four of its
// code units packed into one number, so that most comparisons never leave
// the array of lines.
struct SortLine
{
    quint64 head;
    const char16_t *begin;
    qsizetype size;

    QStringView text() const { return QStringView(begin, size); }
};

// The lines of `text`, cut at every CR LF, in text order. They point into
// `text`, which must outlive them.
std::vector<SortLine> sortLinesOf(QStringView text);

// The order of sortInCodeUnitOrder for two lines: true when `left` comes
// before `right`. For those who sort by pieces and merge them.
bool sortsBefore(QStringView left, QStringView right);

// Puts the lines in plain code-unit order: the first differing 16-bit code
// decides, a line that begins another comes first. No locale, no case rules.
void sortInCodeUnitOrder(std::vector<SortLine> &lines);

// The sorted lines of `text` as the Results append rule writes them one by
// one into an empty box: the empty lines (sorted first) vanish, the others
// are joined by CR LF.
QString joinSortedLines(const QString &text, const std::vector<SortLine> &lines);

} // namespace lexiweave
