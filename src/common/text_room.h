#pragma once

#include <QString>

namespace lexiweave {

// Asks the system for huge pages for the whole 2 MiB pages within the room;
// only advice, so where it is refused ordinary pages serve as before.
void adviseHugePages(void *room, qsizetype bytes);

// Maps the pages of the first `written` bytes of `bytes` of a room that
// holds nothing there yet from several threads at once when there are many,
// and advises huge pages for the rest (adviseHugePages); see
// reserveWrittenRoom.
void mapPagesAtOnce(void *room, qsizetype written, qsizetype bytes);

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

// The same for a room of which the first `written` items are about to be
// written: a result whose size, or a bound below it, is known
// beforehand, or one that mostly comes out as large as its bound. A fresh
// page costs the system most of the time of its first write, which the one
// thread filling the room would otherwise pay page by page: a room of many
// megabytes has those pages mapped by several threads at once first, and
// takes ordinary pages for them, which several threads map faster than huge
// ones. What stays unwritten of them, releaseUnwrittenRoom gives back.
template <typename Room>
void reserveWrittenRoom(Room &room, qsizetype size, qsizetype written)
{
    room.reserve(size);
    // Past what the room holds already and the NUL after it.
    const qsizetype held = room.size() + 1;
    const auto item = qsizetype(sizeof(*room.data()));
    mapPagesAtOnce(room.data() + held, (qMin(written, size) - held) * item, qsizetype(room.capacity() - held) * item);
}

// Gives the system back the whole pages of a large text's room past its end
// (mapped ahead by reserveWrittenRoom and never written): they cost no
// memory again until something is written there. The text is unchanged.
void releaseUnwrittenRoom(const QString &text);

} // namespace lexiweave
