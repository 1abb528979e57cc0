/*
 * Replaces the program's global operator new and delete so that a test can make allocations fail
 * on demand. Constructing an AllocationFailure sets the shared state and arms it, each operator
 * new then asks mustFail(), and the destructor disarms. The state is global, so two such objects
 * must not overlap.
 */
#include "support/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Atomic, because operator new reads this state on whatever thread allocates.
std::atomic<bool> armed = false;
std::atomic<bool> otherThreadsOnly = false;
std::atomic<std::thread::id> sparedThread;
std::atomic<int> sparedAllocations = 0;
std::atomic<int> failureCount = 0;

bool mustFail()
{
    // Returns before the countdown, so allocations made while disarmed or on the spared thread use
    // up nothing.
    if (!armed || (otherThreadsOnly && std::this_thread::get_id() == sparedThread.load()))
        return false;
    // fetch_sub gives the value before the subtraction: with 2 spared it yields 2, 1, 0, so the
    // third allocation fails and so do those after it.
    if (sparedAllocations.fetch_sub(1) > 0)
        return false;
    ++failureCount;
    return true;
}

void *allocate(std::size_t size, std::size_t alignment)
{
    if (mustFail())
        return nullptr;
    // malloc(0) may return null, which would look like a failure.
    size = size == 0 ? 1 : size;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // The size is rounded up to a multiple of the alignment: 40 bytes at alignment 32 become 64.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void *allocateOrThrow(std::size_t size, std::size_t alignment)
{
    void *memory = allocate(size, alignment);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

AllocationFailure AllocationFailure::onOtherThreads()
{
    return AllocationFailure(true, 0);
}

// Counts allocations on all threads together, the calling one included.
AllocationFailure AllocationFailure::after(int spared)
{
    return AllocationFailure(false, spared);
}

AllocationFailure::AllocationFailure(bool onOtherThreadsOnly, int spared)
{
    otherThreadsOnly = onOtherThreadsOnly;
    sparedThread = std::this_thread::get_id();
    sparedAllocations = spared;
    failureCount = 0;
    // Armed last, so that no thread sees half-set state.
    armed = true;
}

AllocationFailure::~AllocationFailure()
{
    // The failure count stays readable until the next arming resets it.
    armed = false;
}

int AllocationFailure::failures()
{
    return failureCount;
}

void *operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void *operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void *operator new(std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, std::size_t(alignment)); }
void *operator new[](std::size_t size, std::align_val_t alignment) { return allocateOrThrow(size, std::size_t(alignment)); }
// The nothrow forms hand the null on instead of throwing.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size, 0); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size, 0); }
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return allocate(size, std::size_t(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return allocate(size, std::size_t(alignment));
}
// free() takes memory from both malloc and aligned_alloc, so size and alignment can be ignored.
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void *memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
void operator delete(void *memory, std::align_val_t, const std::nothrow_t &) noexcept { std::free(memory); }
void operator delete[](void *memory, std::align_val_t, const std::nothrow_t &) noexcept { std::free(memory); }
