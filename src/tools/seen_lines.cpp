#include "tools/seen_lines.h"

#include "tools/line_rules.h"

#include <QHashFunctions>

#include <string_view>

namespace lexiweave {

namespace {

// A slot: the member's place plus one in its low 40 bits (a text of up to
// 2^40 units), the top 24 bits of its hash above them, so that most slots
// that are not the line's are passed without a look at the text. A line's
// first slot is picked by the top bits of its hash too: up to 2^24 slots,
// the table grows without making its members' hashes again.
constexpr int placeBits = 40;
constexpr int tagBits = 64 - placeBits;
constexpr quint64 placeMask = (quint64(1) << placeBits) - 1;

quint64 hashOf(QStringView line)
{
    return quint64(qHash(line, QHashSeed::globalSeed()));
}

quint64 tagOf(quint64 hash)
{
    return hash >> placeBits << placeBits;
}

// The first slot of a hash in a table of 2^bits slots.
size_t firstSlot(quint64 hash, int bits)
{
    return size_t(hash >> (64 - bits));
}

qsizetype placeOf(quint64 slot)
{
    return qsizetype(slot & placeMask) - 1;
}

// The member at `at`: up to the CR LF after it, or the text's end.
QStringView memberAt(QStringView text, qsizetype at)
{
    const qsizetype end = nextCrlf(text, at);
    return text.sliced(at, (end < 0 ? text.size() : end) - at);
}

// True when the member at `at` is `line`: the same units, then the end of
// the member.
bool isMember(QStringView text, qsizetype at, QStringView line)
{
    const qsizetype end = at + line.size();
    if (end > text.size() || std::u16string_view(text.utf16() + at, size_t(line.size()))
                                 != std::u16string_view(line.utf16(), size_t(line.size())))
        return false;
    return end == text.size() || text.sliced(end).startsWith(crlf);
}

} // namespace

size_t SeenLines::slotOf(QStringView text, QStringView line, quint64 hash) const
{
    const size_t mask = m_table.size() - 1;
    const quint64 tag = tagOf(hash);
    for (size_t at = firstSlot(hash, m_bits);; at = (at + 1) & mask) {
        const quint64 slot = m_table[at];
        if (slot == 0 || ((slot & ~placeMask) == tag && isMember(text, placeOf(slot), line)))
            return at;
    }
}

bool SeenLines::contains(QStringView text, QStringView line) const
{
    return !m_table.empty() && m_table[slotOf(text, line, hashOf(line))] != 0;
}

bool SeenLines::add(QStringView text, QStringView line, qsizetype at)
{
    if (4 * (m_members + 1) > 3 * qsizetype(m_table.size()))
        grow(text, m_table.empty() ? 4 : m_bits + 1);
    const quint64 hash = hashOf(line);
    quint64 &slot = m_table[slotOf(text, line, hash)];
    if (slot != 0)
        return false;
    slot = tagOf(hash) | quint64(at + 1);
    ++m_members;
    return true;
}

void SeenLines::grow(QStringView text, int bits)
{
    // Built aside and swapped in: a failed allocation changes nothing.
    std::vector<quint64> table(size_t(1) << bits);
    const size_t mask = table.size() - 1;
    for (const quint64 slot : m_table) {
        if (slot == 0)
            continue;
        // Past what the slot keeps of its hash, the member's is made again.
        const quint64 hash = bits <= tagBits ? slot : hashOf(memberAt(text, placeOf(slot)));
        size_t at = firstSlot(hash, bits);
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = slot;
    }
    m_table.swap(table);
    m_bits = bits;
}

void SeenLines::clear()
{
    m_table.clear();
    m_bits = 0;
    m_members = 0;
}

} // namespace lexiweave
