#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace lexiweave {

namespace simd {
struct Kernels;
}

// The places of one code unit in a text, for searches that mostly go on
// from where the last one ended: the units are marked 64 at a time, and the
// marks serve the searches that follow within them (the many short lines).
class UnitSearch
{
public:
    UnitSearch() = default; // in no text
    UnitSearch(QStringView text, char16_t unit);

    // The first `unit` at or after `from`, or -1.
    qsizetype next(qsizetype from);

private:
    const simd::Kernels *m_kernels = nullptr;
    QStringView m_text;
    char16_t m_unit = 0;
    qsizetype m_marked = 0; // where the marked units begin
    std::uint64_t m_marks = 0; // bit i: `unit` at m_marked + i; none: mark afresh
};

// Finds a fixed text by exact character codes. Unlike QString::indexOf, whose
// search can take time proportional to text times pattern on repetitive
// input, this takes time linear in both, whatever the user pastes.
class TextSearch
{
public:
    explicit TextSearch(const QString &pattern);

    qsizetype patternSize() const { return m_pattern.size(); }
    // The start of the first occurrence at or after `from`, or -1; an empty
    // pattern never occurs.
    qsizetype indexIn(QStringView text, qsizetype from) const;

    // The same for searches of one text that mostly go on from where the
    // last one ended.
    class InText
    {
    public:
        InText(const TextSearch &search, QStringView text);
        qsizetype indexFrom(qsizetype from);

    private:
        qsizetype search(qsizetype from);

        const TextSearch &m_search;
        QStringView m_text;
        UnitSearch m_first; // of the pattern's first unit
        // The last search: from where, and what it found. It answers every
        // search from between the two again, so that searches that stop
        // short of a far occurrence (at each line end) do not pass the
        // same units again and again.
        qsizetype m_searchedFrom = -1;
        qsizetype m_found = -1;
    };

private:
    QString m_pattern;
    // For each prefix of the pattern, the length of its longest proper
    // prefix that is also its suffix.
    QList<qsizetype> m_border;
};

} // namespace lexiweave
