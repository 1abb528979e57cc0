#pragma once

#include "textio/line_breaks.h"
#include "textio/source_reader.h"
#include "textio/streamed_input.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace lexiweave {

// One block of the input in the window's form, with the style of the first
// line break read up to it, and whether it was cut inside a line or goes
// on with the line of the block before it (LongLines::Cut).
struct InputBlock
{
    QString text;
    std::optional<LineBreakStyle> lineBreaks;
    bool cutInsideALine = false;
    bool continuesALine = false;
};

// The blocks of the inputs (as StreamedInput reads them), read and decoded
// on a second thread while this one works on the last: reading and the tool
// each have a core. `blocksAhead` blocks at most wait, so memory stays bounded.
// What the reading notices is told to `listener` as its block is taken, so
// that it comes in the same order as without the thread. With none ahead
// (a small text), or when no second thread can be had, the blocks are read
// here as they are asked for. Ending early (a failed tool)
// stops the reading within its next wait for input.
class BlocksReadAhead
{
public:
    // Two ahead keep a tool as fast as the reading busy while leaving memory bounded.
    BlocksReadAhead(std::vector<SourceToRead> sources, ReadOptions options, NoticeListener listener,
                    std::size_t blocksAhead = 2, BlockEnds ends = BlockEnds::WithoutFinalBreak);
    ~BlocksReadAhead();
    BlocksReadAhead(const BlocksReadAhead &) = delete;
    BlocksReadAhead &operator=(const BlocksReadAhead &) = delete;

    // The next block; nothing after the last. Throws what the reading threw
    // (Failure, std::bad_alloc) once the blocks before it were taken.
    std::optional<InputBlock> next();
    // The reading, to be asked what it learnt once next() gave nothing.
    const StreamedInput &input() const { return *m_input; }

private:
    void readAll(const std::stop_token &stop);
    void tell(const std::vector<ReadingNotice> &notices) const;

    NoticeListener m_listener;
    std::stop_source m_stop;
    std::unique_ptr<StreamedInput> m_input;
    std::size_t m_blocksAhead;
    bool m_here = false; // no second thread: read as asked for
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    // Each block with what was noticed before it.
    std::deque<std::pair<InputBlock, std::vector<ReadingNotice>>> m_ready;
    bool m_ended = false;
    std::vector<ReadingNotice> m_noticedAtTheEnd;
    std::exception_ptr m_failure;
    std::jthread m_reader; // last: stopped and joined before the rest goes
};

} // namespace lexiweave
