/*
 * Reserves room for a long text and, on Linux, asks the kernel to back the whole 2 MiB pages
 * inside that room with huge pages.
 */
#include "tools/text_room.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

void reserveText(QString &text, qsizetype size)
{
    text.reserve(size);
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t hugePage = 2 << 20;
    // The capacity counts two-byte characters, so advice starts at 4 MiB, where at least one
    // aligned 2 MiB page fits whatever the start address.
    if (text.capacity() < qsizetype(hugePage))
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    // The start is rounded up and the end down, so the advice covers no memory outside the buffer.
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(text.capacity()) * sizeof(QChar)) & ~(hugePage - 1);
    // Only advice: where it is refused, ordinary pages serve as before.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
}
