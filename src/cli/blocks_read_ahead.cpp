/*
 * Reads the input's blocks on a thread of its own, so that the next block is under way while the
 * caller works on the last one. The thread fills a short queue that next() empties in order; one
 * mutex guards the queue, the end mark and the kept failure, and one condition variable wakes both
 * sides. Where no thread can be started, next() reads on the caller's thread.
 */
#include "cli/blocks_read_ahead.h"

#include "cli/line_block_reader.h"
#include "cli/streamed_input.h"

#include <system_error>

namespace lexiweave {

namespace {

// Enough to keep the tool busy while the next block is read, little enough
// to leave memory bounded.
constexpr std::size_t blocksAhead = 2;

} // namespace

BlocksReadAhead::BlocksReadAhead(const QStringList &files, QStringView toolShortName, bool quiet,
                                 qsizetype blockBytes)
{
    try {
        m_reader = std::jthread([this, files, toolShortName, quiet, blockBytes](std::stop_token stop) {
            StreamedInput input(files, toolShortName, quiet, blockBytes, stop);
            readAll(input, stop);
        });
    } catch (const std::system_error &) {
        m_here = std::make_unique<StreamedInput>(files, toolShortName, quiet, blockBytes);
    }
}

BlocksReadAhead::~BlocksReadAhead() = default;

void BlocksReadAhead::readAll(StreamedInput &input, const std::stop_token &stop)
{
    std::exception_ptr failure;
    try {
        while (std::optional<QString> text = input.next()) {
            std::unique_lock lock(m_mutex);
            // False means a stop was asked for while the queue was still full; without the stop
            // token, joining a reader whose blocks nobody takes would never end.
            if (!m_changed.wait(lock, stop, [this] { return m_ready.size() < blocksAhead; }))
                return;
            m_ready.push_back({std::move(*text), input.lineBreaks()});
            m_changed.notify_all();
        }
    } catch (const ReadingStopped &) {
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_failure = failure;
    m_ended = true;
    m_changed.notify_all();
}

std::optional<InputBlock> BlocksReadAhead::next()
{
    if (m_here) {
        std::optional<QString> text = m_here->next();
        if (!text)
            return std::nullopt;
        return InputBlock{std::move(*text), m_here->lineBreaks()};
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    // Blocks read before a failure are handed out first, so their results are not lost.
    if (!m_ready.empty()) {
        InputBlock block = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return block;
    }
    // Thrown once; a later call finds m_ended still set and returns nullopt.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::nullopt;
}

} // namespace lexiweave
