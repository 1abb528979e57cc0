#pragma once

#include <QStringView>

#include <vector>

namespace lexiweave {

// The seen-lines set of "Remove Duplicate Lines": exact whole-line equality.
// It keeps no copy of its members, only where each begins in a text that
// holds them all, each followed by CR LF or the text's end: the input
// itself, or a store of lines kept so far. Each member takes one 64-bit
// slot: its place and part of its hash. The text may move and grow
// between calls (places are offsets), but what it holds at a member's
// place must stay.
//
// Its own table rather than QSet: Qt's hash grows inside a noexcept
// function, so memory running out there ends the program. Here every
// allocation that fails throws std::bad_alloc and leaves the set as it was.
class SeenLines
{
public:
    bool contains(QStringView text, QStringView line) const;
    // Adds `line` as the member that begins at `at` in `text`, unless an
    // equal line is a member already; true when it was added. The line
    // need not be in the text yet: the caller puts it there at `at` when
    // this returns true, before the next call.
    bool add(QStringView text, QStringView line, qsizetype at);
    void clear();

private:
    // The slot that holds the line, or the empty one where it would go.
    size_t slotOf(QStringView text, QStringView line, quint64 hash) const;
    void grow(QStringView text, int bits); // to 2^bits slots

    std::vector<quint64> m_table; // open addressing, 2^m_bits slots, at most three quarters full (the tags keep probes cheap); 0: empty
    int m_bits = 0;
    qsizetype m_members = 0;
};

} // namespace lexiweave
