#include "common/text_room.h"

#include "common/side_thread.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

namespace lexiweave {

namespace {

constexpr std::uintptr_t hugePage = 2 << 20;
constexpr std::uintptr_t page = 4096;

// Below this many bytes the threads cost more than they save.
constexpr qsizetype mappedAtOnceFrom = 16 << 20;

std::uintptr_t alignedDown(std::uintptr_t at, std::uintptr_t to)
{
    return at & ~(to - 1);
}

std::uintptr_t alignedUp(std::uintptr_t at, std::uintptr_t to)
{
    return alignedDown(at + to - 1, to);
}

} // namespace

void adviseHugePages([[maybe_unused]] void *room, [[maybe_unused]] qsizetype bytes)
{
#ifdef Q_OS_LINUX
    if (bytes <= 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = alignedUp(begin, hugePage);
    const std::uintptr_t last = alignedDown(begin + std::uintptr_t(bytes), hugePage);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

void mapPagesAtOnce(void *room, qsizetype written, qsizetype bytes)
{
    if (written < mappedAtOnceFrom) {
        adviseHugePages(room, bytes);
        return;
    }
    // A byte of each whole page written: the bytes around them are mapped as
    // they are written. Writing maps pages faster than asking the system to
    // (MADV_POPULATE_WRITE), which does not gain from more threads. Nothing
    // is in those bytes yet, and no other thread sees them.
    const auto begin = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = alignedUp(begin, page);
    const std::uintptr_t last = alignedDown(begin + std::uintptr_t(written), page);
    const auto parts = std::uintptr_t(workThreads());
    const std::uintptr_t share = alignedUp((last - first) / parts, page);
    runAtOnce(parts, [&](std::size_t part) {
        const std::uintptr_t from = first + part * share;
        const std::uintptr_t to = qMin(last, from + share);
        for (std::uintptr_t at = from; at < to; at += page)
            *reinterpret_cast<volatile char *>(at) = 0;
    });
    const std::uintptr_t rest = alignedUp(last, hugePage);
    if (begin + std::uintptr_t(bytes) > rest)
        adviseHugePages(reinterpret_cast<void *>(rest), qsizetype(begin + std::uintptr_t(bytes) - rest));
}

void releaseUnwrittenRoom([[maybe_unused]] const QString &text)
{
#ifdef Q_OS_LINUX
    const qsizetype unwritten = text.data_ptr().freeSpaceAtEnd();
    if (unwritten * qsizetype(sizeof(QChar)) < mappedAtOnceFrom)
        return;
    // Past the NUL that ends the text; never through a copy (constData).
    const auto end = reinterpret_cast<std::uintptr_t>(text.constData() + text.size() + 1);
    const std::uintptr_t first = alignedUp(end, page);
    const std::uintptr_t last = alignedDown(reinterpret_cast<std::uintptr_t>(text.constData() + text.size() + unwritten), page);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
#endif
}

} // namespace lexiweave
