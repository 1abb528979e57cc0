#pragma once

#include <QtGlobal>

namespace lexiweave {

// Asks the system for huge pages for the whole 2 MiB pages within the room;
// only advice, so where it is refused ordinary pages serve as before.
void adviseHugePages(void *room, qsizetype bytes);

// Makes room for `size` items (code units, bytes, lines) in `room` at once,
// so that writing up to that much never copies what is already written;
// pages never written cost no memory, so a bound above the final size is
// fine. Large rooms take huge pages where the system offers them on request:
// a result of many megabytes then takes hundreds of times fewer page faults.
template <typename Room>
void reserveRoom(Room &room, qsizetype size)
{
    room.reserve(size);
    adviseHugePages(room.data(), qsizetype(room.capacity() * sizeof(*room.data())));
}

} // namespace lexiweave
