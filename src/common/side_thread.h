#pragma once

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace lexiweave {

// A second thread whose failure travels back to the thread that waits for
// it: an exception there (memory running out, above all) is kept and thrown
// again by join(), instead of ending the program. The destructor waits for
// the thread too, so that it never outlives the data it works on when its
// owner unwinds; a failure not yet fetched is then dropped, as the owner's
// own one is on its way.
class SideThread
{
public:
    // Throws std::system_error when no thread can be started.
    template <typename Work>
    explicit SideThread(Work work)
        : m_thread([this, work = std::move(work)]() mutable {
              try {
                  work();
              } catch (...) {
                  m_failure = std::current_exception();
              }
          })
    {
    }
    SideThread(const SideThread &) = delete;
    SideThread &operator=(const SideThread &) = delete;
    ~SideThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void join()
    {
        m_thread.join();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    std::exception_ptr m_failure; // set on the second thread, read after the join
    std::thread m_thread;
};

// Runs `side` on a second thread while `main` runs on this one, and returns
// when both are done; a failure of either is thrown here once both have
// ended (main's, when both failed). When no second thread can be had, the
// two run here one after the other.
template <typename Side, typename Main>
void runSideBySide(Side &&side, Main &&main)
{
    std::optional<SideThread> second;
    try {
        second.emplace([&side] { side(); });
    } catch (const std::system_error &) {
        side();
    }
    main();
    if (second)
        second->join();
}

// How many threads a large piece of work is shared out to: one a core, but
// no more than eight, past which the memory bus, not the cores, sets the pace.
inline int workThreads()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs `work(part)` for every part from 0 to `parts` - 1, each on a thread
// of its own but part 0, which runs on this one, and returns when all are
// done; the first failure among them is thrown here once all have ended.
// Parts whose thread cannot be had run here after part 0.
template <typename Work>
void runInParts(int parts, const Work &work)
{
    std::vector<std::optional<SideThread>> others(std::size_t(std::max(parts - 1, 0)));
    std::vector<int> here;
    if (parts > 0)
        here.push_back(0);
    for (int part = 1; part < parts; ++part) {
        try {
            others[std::size_t(part - 1)].emplace([&work, part] { work(part); });
        } catch (const std::system_error &) {
            here.push_back(part);
        }
    }
    std::exception_ptr failure;
    for (int part : here) {
        try {
            work(part);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    for (std::optional<SideThread> &other : others) {
        try {
            if (other)
                other->join();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace lexiweave
