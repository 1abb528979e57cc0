#pragma once

#include <cstddef>

namespace lexiweave {

// A real limit on this process's memory while it lives: the system refuses
// any private memory beyond what the process holds now and `headroom`
// bytes more (the soft RLIMIT_DATA, raised back afterwards), so malloc and
// operator new fail as they do when memory runs out. isActive() is false
// where the system offers no such limit.
class MemoryLimit
{
public:
    explicit MemoryLimit(std::size_t headroom);
    ~MemoryLimit();
    MemoryLimit(const MemoryLimit &) = delete;
    MemoryLimit &operator=(const MemoryLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_previous = 0;
};

} // namespace lexiweave
