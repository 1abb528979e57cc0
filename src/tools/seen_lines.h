#pragma once

#include <QStringView>

#include <vector>

namespace lexiweave {

// The seen-lines set of "Remove Duplicate Lines": exact whole-line equality,
// members kept in the order of their first addition. The views point into
// the text, which must outlive the set.
//
// Its own table rather than QSet: Qt's hash grows inside a noexcept
// function, so memory running out there ends the program. Here every
// allocation that fails throws std::bad_alloc and leaves the set as it was.
class SeenLines
{
public:
    bool contains(QStringView line) const;
    // Adds the line unless it is a member already.
    void add(QStringView line);
    const std::vector<QStringView> &members() const { return m_members; }
    void clear();

private:
    struct Slot
    {
        size_t hash = 0;
        qsizetype member = -1; // -1: empty
    };

    // The slot that holds the line, or the empty one where it would go.
    size_t slotOf(QStringView line, size_t hash) const;
    void grow();

    std::vector<QStringView> m_members;
    std::vector<Slot> m_table; // open addressing, a power of two, at most half full
};

} // namespace lexiweave
