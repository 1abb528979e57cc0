/*
 * Searches in linear time by the Knuth-Morris-Pratt method: the constructor works out the
 * pattern's borders, and a mismatch falls back along them instead of moving back in the text.
 * InText runs the search over one text and remembers its last answer. While nothing is matched it
 * lets UnitSearch jump to the next place where the pattern's first unit stands.
 */
#include "tools/text_search.h"

#include "common/simd/kernels.h"

#include <bit>

namespace lexiweave {

TextSearch::TextSearch(const QString &pattern) : m_pattern(pattern), m_border(pattern.size(), 0)
{
    // Each border extends the one before or falls back to shorter ones: "abab" gives 0, 0, 1, 2.
    qsizetype border = 0;
    for (qsizetype i = 1; i < m_pattern.size(); ++i) {
        while (border > 0 && m_pattern[i] != m_pattern[border])
            border = m_border[border - 1];
        if (m_pattern[i] == m_pattern[border])
            ++border;
        m_border[i] = border;
    }
}

qsizetype TextSearch::indexIn(QStringView text, qsizetype from) const
{
    return InText(*this, text).indexFrom(from);
}

// Keeps a reference to the search and a view of the text, so both must outlive it. An empty
// pattern has no front character; the 0 put in its place is never looked for, as search returns
// first.
TextSearch::InText::InText(const TextSearch &search, QStringView text)
    : m_search(search), m_text(text), m_first(text, search.m_pattern.isEmpty() ? 0 : search.m_pattern.front().unicode())
{
}

qsizetype TextSearch::InText::indexFrom(qsizetype from)
{
    // After a search from 10 that found 50, any start from 10 to 50 gets 50 again, while 51 or 9
    // searches afresh. A result of -1 holds for every later start too.
    if (m_searchedFrom < 0 || from < m_searchedFrom || (m_found >= 0 && from > m_found)) {
        m_searchedFrom = from;
        m_found = search(from);
    }
    return m_found;
}

qsizetype TextSearch::InText::search(qsizetype from)
{
    const QString &pattern = m_search.m_pattern;
    const qsizetype size = pattern.size();
    if (size == 0)
        return -1;
    qsizetype matched = 0;
    for (qsizetype i = from; i < m_text.size(); ++i) {
        // With nothing matched, only the pattern's first character can start
        // a match: found there at once, many characters at a time.
        if (matched == 0 && (i = m_first.next(i)) < 0)
            return -1;
        // For the pattern "aab" in "aaab", the third a fails against b, matched drops from 2 to 1
        // and that a then matches again; the b completes the match at 3 + 1 - 3 = 1.
        while (matched > 0 && m_text[i] != pattern[matched])
            matched = m_search.m_border[matched - 1];
        if (m_text[i] == pattern[matched] && ++matched == size)
            return i + 1 - size;
    }
    return -1;
}

UnitSearch::UnitSearch(QStringView text, char16_t unit) : m_kernels(&simd::kernels()), m_text(text), m_unit(unit) {}

qsizetype UnitSearch::next(qsizetype from)
{
    constexpr qsizetype span = 64;
    const char16_t *const units = m_text.utf16();
    const qsizetype size = m_text.size();
    while (from < size) {
        // Marks are reused only while `from` lies within the 64 units they cover.
        if (m_marks == 0 || from < m_marked || from >= m_marked + span) {
            m_marked = from;
            m_marks = m_kernels->unitMarks(units + from, units + size, m_unit);
            if (m_marks == 0) {
                if (size - from <= span)
                    return -1;
                // A longer stretch without it: passed without marks.
                from = m_kernels->firstUnit(units + from + span, units + size, m_unit) - units;
                continue;
            }
        }
        // The shift drops the marks before `from`, so the lowest bit left is the distance to the
        // next place: marked from 100 and asked from 103, bit 7 becomes bit 4 and gives 107.
        if (const std::uint64_t ahead = m_marks >> (from - m_marked))
            return from + std::countr_zero(ahead);
        from = m_marked + span;
    }
    return -1;
}

} // namespace lexiweave
