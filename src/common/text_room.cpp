/*
 * Rounds the room's start up and its end down to 2 MiB boundaries before advising.
 */
#include "common/text_room.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

namespace lexiweave {

void adviseHugePages([[maybe_unused]] void *room, [[maybe_unused]] qsizetype bytes)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t hugePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(bytes)) & ~(hugePage - 1);
    // In a small room last can fall below first, and the unsigned difference would wrap around.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace lexiweave
