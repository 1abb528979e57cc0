/*
 * Remembers lines by keeping their views in order of addition and finding them through a hash
 * table whose slots hold indexes into that list. Lookup and insertion share one probe, slotOf,
 * which needs a table with at least one empty slot, so contains rules out the empty table and add
 * grows it first.
 */
#include "tools/seen_lines.h"

#include <QHashFunctions>

namespace lexiweave {

namespace {

size_t hashOf(QStringView line)
{
    return qHash(line, QHashSeed::globalSeed());
}

} // namespace

size_t SeenLines::slotOf(QStringView line, size_t hash) const
{
    // The size is a power of two, so masking with size - 1 keeps the low bits of the hash and
    // wraps the probe from the last slot to slot 0.
    const size_t mask = m_table.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot &slot = m_table[at];
        if (slot.member < 0 || (slot.hash == hash && m_members[size_t(slot.member)] == line))
            return at;
    }
}

bool SeenLines::contains(QStringView line) const
{
    return !m_table.empty() && m_table[slotOf(line, hashOf(line))].member >= 0;
}

void SeenLines::add(QStringView line)
{
    // Counts the line about to be added: with 16 slots the ninth member (2 * 9 > 16) doubles the
    // table first. The slots left empty are what ends a probe for an absent line.
    if (2 * (m_members.size() + 1) > m_table.size())
        grow();
    const size_t hash = hashOf(line);
    Slot &slot = m_table[slotOf(line, hash)];
    if (slot.member >= 0)
        return;
    // Appended before the slot is filled: if this throws, the slot is still empty and points at no
    // member.
    m_members.push_back(line);
    slot = {hash, qsizetype(m_members.size() - 1)};
}

void SeenLines::grow()
{
    // Built aside and swapped in: a failed allocation changes nothing.
    std::vector<Slot> table(m_table.empty() ? 16 : 2 * m_table.size());
    const size_t mask = table.size() - 1;
    for (const Slot &slot : m_table) {
        if (slot.member < 0)
            continue;
        // The members are distinct already, so the stored hash is enough to place them again
        // without comparing lines.
        size_t at = slot.hash & mask;
        while (table[at].member >= 0)
            at = (at + 1) & mask;
        table[at] = slot;
    }
    m_table.swap(table);
}

void SeenLines::clear()
{
    m_members.clear();
    m_table.clear();
}

} // namespace lexiweave
