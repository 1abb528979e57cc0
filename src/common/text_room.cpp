#include "common/text_room.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

static void adviseHugePages([[maybe_unused]] void *room, [[maybe_unused]] qsizetype size)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t hugePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(room);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(hugePage - 1);
    // Only advice: where it is refused, ordinary pages serve as before.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}

void reserveText(QString &text, qsizetype size)
{
    text.reserve(size);
    adviseHugePages(text.data(), text.capacity() * qsizetype(sizeof(QChar)));
}

void reserveBytes(QByteArray &bytes, qsizetype size)
{
    bytes.reserve(size);
    adviseHugePages(bytes.data(), bytes.capacity());
}
