#pragma once

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <optional>
#include <semaphore>
#include <system_error>
#include <thread>
#include <utility>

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

// How many threads a large piece of work is shared out to: one a core the
// process may use, but no more than eight.
inline int workThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Runs `work(0)` to `work(count - 1)` at once, `work(0)` on this thread and
// each other on a thread of its own, and returns when all are done; a
// failure is thrown here once all have ended (this thread's first, then the
// others' in order). Those that find no thread run here after `work(0)`.
template <typename Work>
void runAtOnce(std::size_t count, const Work &work)
{
    if (count == 0)
        return;
    std::deque<SideThread> others; // never moved: each thread points at its own
    std::size_t here = 1;
    try {
        for (; here < count; ++here)
            others.emplace_back([&work, here] { work(here); });
    } catch (const std::system_error &) {
    }
    work(0);
    for (; here < count; ++here)
        work(here);
    for (SideThread &other : others)
        other.join();
}

// Makes pieces 0 to count - 1 on up to `threads` threads of their own ahead
// of this one, which hands each to `use` in order: of n threads, thread e
// makes pieces e, e + n, e + 2n, ... into two buffers of its own, at most
// two ahead of their use. `make(k, buffer)` fills the buffer with piece k;
// `use(buffer)` returning false stops all, and so does a failure on either
// side, which is thrown here once the threads have ended. Where no thread
// can be started, or there is one piece, the pieces are made here in turn. Returns false when
// `use` stopped it.
template <typename Buffer, typename Make, typename Use>
bool makeAheadInOrder(std::size_t count, std::size_t threads, const Make &make, const Use &use)
{
    const auto inTurn = [&] {
        Buffer buffer;
        for (std::size_t k = 0; k < count; ++k) {
            make(k, buffer);
            if (!use(buffer))
                return false;
        }
        return true;
    };
    // One piece is made here: a thread of its own would only wait for it.
    threads = std::min(threads, count);
    if (threads == 0 || count == 1)
        return inTurn();
    struct Maker
    {
        std::array<Buffer, 2> ahead;
        std::counting_semaphore<> free{2};
        std::counting_semaphore<> ready{0};
    };
    std::deque<Maker> makers(threads); // never moved: the threads point at them
    std::atomic<bool> stopped = false; // by this thread: the makers end
    std::atomic<bool> failed = false;  // by a maker: no more pieces come
    const auto stop = [&] {
        stopped = true;
        for (Maker &maker : makers)
            maker.free.release(2); // a maker may wait for a buffer
    };
    std::deque<SideThread> running;
    try {
        for (std::size_t e = 0; e < threads; ++e) {
            running.emplace_back([&, e] {
                Maker &maker = makers[e];
                try {
                    for (std::size_t k = e; k < count; k += threads) {
                        maker.free.acquire();
                        if (stopped)
                            return;
                        make(k, maker.ahead[k / threads % 2]);
                        maker.ready.release();
                    }
                } catch (...) {
                    failed = true;
                    maker.ready.release();
                    throw;
                }
            });
        }
    } catch (const std::system_error &) {
        stop();
        for (SideThread &thread : running)
            thread.join();
        return inTurn();
    }

    bool used = true;
    try {
        for (std::size_t k = 0; k < count && used; ++k) {
            Maker &maker = makers[k % threads];
            maker.ready.acquire();
            if (failed)
                break;
            used = use(maker.ahead[k / threads % 2]);
            maker.free.release();
        }
    } catch (...) {
        stop();
        throw;
    }
    stop();
    for (SideThread &thread : running)
        thread.join();
    return used;
}

} // namespace lexiweave
