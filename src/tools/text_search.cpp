#include "tools/text_search.h"

#include "common/simd/kernels.h"

namespace lexiweave {

TextSearch::TextSearch(const QString &pattern) : m_pattern(pattern), m_border(pattern.size(), 0)
{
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
    const qsizetype size = m_pattern.size();
    if (size == 0)
        return -1;
    const simd::Kernels &kernels = simd::kernels();
    const char16_t *const units = text.utf16();
    const char16_t first = m_pattern.front().unicode();
    qsizetype matched = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        // With nothing matched, only the pattern's first character can start
        // a match: found there at once, many characters at a time.
        if (matched == 0 && (i = kernels.firstUnit(units + i, units + text.size(), first) - units) == text.size())
            return -1;
        while (matched > 0 && text[i] != m_pattern[matched])
            matched = m_border[matched - 1];
        if (text[i] == m_pattern[matched] && ++matched == size)
            return i + 1 - size;
    }
    return -1;
}

} // namespace lexiweave
