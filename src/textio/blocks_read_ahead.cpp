#include "textio/blocks_read_ahead.h"

#include "textio/line_block_reader.h"
#include "textio/problems.h"
#include "textio/streamed_input.h"

#include <system_error>

namespace lexiweave {

namespace {

// Enough to keep the tool busy while the next block is read, little enough
// to leave memory bounded.
constexpr std::size_t blocksAhead = 2;

// The block `input` just read, with what it knows of it.
InputBlock blockOf(const StreamedInput &input, QString text)
{
    return {std::move(text), input.lineBreaks(), input.cutInsideALine(), input.continuesALine()};
}

} // namespace

BlocksReadAhead::BlocksReadAhead(const QStringList &files, QStringView toolShortName, bool quiet,
                                 qsizetype blockBytes, LongLines longLines)
    : m_toolShortName(toolShortName)
{
    try {
        m_reader = std::jthread([this, files, quiet, blockBytes, longLines](std::stop_token stop) {
            StreamedInput input(files, quiet, blockBytes, longLines, stop);
            readAll(input, stop);
        });
    } catch (const std::system_error &) {
        m_here = std::make_unique<StreamedInput>(files, quiet, blockBytes, longLines);
    }
}

BlocksReadAhead::~BlocksReadAhead() = default;

void BlocksReadAhead::readAll(StreamedInput &input, const std::stop_token &stop)
{
    std::exception_ptr failure;
    try {
        while (std::optional<QString> text = input.next()) {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, stop, [this] { return m_ready.size() < blocksAhead; }))
                return;
            m_ready.push_back({blockOf(input, std::move(*text)), input.takeNotices()});
            m_changed.notify_all();
        }
    } catch (const ReadingStopped &) {
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_noticedAtTheEnd = input.takeNotices();
    m_failure = failure;
    m_ended = true;
    m_changed.notify_all();
}

std::optional<InputBlock> BlocksReadAhead::next()
{
    if (m_here) {
        std::optional<QString> text;
        try {
            text = m_here->next();
        } catch (...) {
            tell(m_here->takeNotices());
            throw;
        }
        tell(m_here->takeNotices());
        if (!text)
            return std::nullopt;
        return blockOf(*m_here, std::move(*text));
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    if (!m_ready.empty()) {
        auto [block, notices] = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        lock.unlock();
        tell(notices);
        return std::move(block);
    }
    tell(std::exchange(m_noticedAtTheEnd, {}));
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::nullopt;
}

void BlocksReadAhead::tell(const QStringList &notices) const
{
    for (const QString &notice : notices)
        printProblem(m_toolShortName, notice);
}

} // namespace lexiweave
