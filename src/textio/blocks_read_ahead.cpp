/*
 * Reads and decodes the input's blocks on a second thread and queues them for the caller of
 * next(), or reads them on the caller's own thread when none is to be ahead or no thread can be
 * started. The reader works on m_input until it sets m_ended; blocks, last notices and a failure
 * are handed over under m_mutex. Notices wait beside their block, so the listener runs only within
 * next().
 */
#include "textio/blocks_read_ahead.h"

#include "textio/line_block_reader.h"

#include <system_error>

namespace lexiweave {

namespace {

// The block `input` just read, with what it knows of it.
InputBlock blockOf(const StreamedInput &input, QString text)
{
    return {std::move(text), input.lineBreaks(), input.cutInsideALine(), input.continuesALine()};
}

} // namespace

BlocksReadAhead::BlocksReadAhead(std::vector<SourceToRead> sources, ReadOptions options, NoticeListener listener,
                                 std::size_t blocksAhead, BlockEnds ends)
    : m_listener(std::move(listener)), m_blocksAhead(blocksAhead)
{
    options.stop = m_stop.get_token();
    m_input = std::make_unique<StreamedInput>(std::move(sources), options, ends);
    m_here = blocksAhead == 0;
    if (m_here)
        return;
    try {
        m_reader = std::jthread([this] { readAll(m_stop.get_token()); });
    } catch (const std::system_error &) {
        m_here = true;
    }
}

BlocksReadAhead::~BlocksReadAhead()
{
    // Wakes a reader that waits for room or for input.
    m_stop.request_stop();
    if (m_reader.joinable())
        m_reader.join();
}

void BlocksReadAhead::readAll(const std::stop_token &stop)
{
    std::exception_ptr failure;
    try {
        while (std::optional<QString> text = m_input->next()) {
            std::unique_lock lock(m_mutex);
            // The block is read before the wait for room, so with two ahead a third may be held
            // here already decoded. The wait gives false only when the destructor's stop finds the
            // queue still full, and nobody waits in next() by then.
            if (!m_changed.wait(lock, stop, [this] { return m_ready.size() < m_blocksAhead; }))
                return;
            m_ready.push_back({blockOf(*m_input, std::move(*text)), m_input->takeNotices()});
            m_changed.notify_all();
        }
    } catch (const ReadingStopped &) {
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_noticedAtTheEnd = m_input->takeNotices();
    m_failure = failure;
    m_ended = true;
    m_changed.notify_all();
}

std::optional<InputBlock> BlocksReadAhead::next()
{
    if (m_here) {
        std::optional<QString> text;
        try {
            text = m_input->next();
        } catch (...) {
            // Told before the exception goes on, as with the thread, where the last notices also
            // come before the failure.
            tell(m_input->takeNotices());
            throw;
        }
        tell(m_input->takeNotices());
        if (!text)
            return std::nullopt;
        return blockOf(*m_input, std::move(*text));
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    if (!m_ready.empty()) {
        auto [block, notices] = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        // Unlocked first, so that a slow listener does not hold up the reader.
        lock.unlock();
        tell(notices);
        return std::move(block);
    }
    tell(std::exchange(m_noticedAtTheEnd, {}));
    // Thrown once: a further call finds it cleared and gives nothing.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::nullopt;
}

void BlocksReadAhead::tell(const std::vector<ReadingNotice> &notices) const
{
    if (!m_listener)
        return;
    for (const ReadingNotice &notice : notices)
        m_listener(notice);
}

} // namespace lexiweave
