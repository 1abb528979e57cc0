#pragma once

#include "textio/input_blocks.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace lexiweave {

// One input of a run beyond memory: open already (standard input, a pipe or
// device, or the temporary copy of what one gave), or a regular FILE that is
// opened only when its turn comes.
struct InputInTurn
{
    InputSource source; // handle -1: `file`, opened when reached
    QString file;
};

// The inputs' blocks as InputBlocks gives them, one input after another: a
// FILE is opened when reached and closed once read, so that any number of
// them keeps within the limit on open files. NotUtf8 names the input by its
// place among them all. With `readAhead` the blocks are read and decoded on
// a thread of their own, one ahead of the caller, which works on the last
// meanwhile; without it (a small text), or without a second thread, they
// are read as they are asked for.
class InputsInTurn
{
public:
    InputsInTurn(const std::vector<InputInTurn> &inputs, qsizetype blockBytes, bool readAhead);
    ~InputsInTurn();
    InputsInTurn(const InputsInTurn &) = delete;
    InputsInTurn &operator=(const InputsInTurn &) = delete;

    // The next block, in place of `block`'s text; false after the last.
    // Throws what the reading threw once the blocks before it were taken.
    bool next(QString &block);
    // The encoding the first input was read in, once all has been read, and
    // whether it began with a byte-order mark.
    TextEncoding firstEncoding() const { return m_firstEncoding; }
    bool firstSigned() const { return m_firstSigned; }

private:
    bool readNext(QString &block);
    void readAll(const std::stop_token &stop);
    void closeOpened();

    const std::vector<InputInTurn> &m_inputs;
    qsizetype m_blockBytes;
    size_t m_next = 0; // the next input to start
    std::vector<InputSource> m_current; // the one being read
    std::optional<InputBlocks> m_blocks;
    int m_opened = -1; // the current FILE's handle, when this opened it
    TextEncoding m_firstEncoding = TextEncoding::Utf8;
    bool m_firstSigned = false;

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<QString> m_ready; // read ahead, not yet taken
    bool m_ended = false;
    std::exception_ptr m_failure;
    bool m_started = false;
    bool m_here; // no second thread: read as asked for
    std::jthread m_reader; // last: stopped and joined before the rest goes
};

} // namespace lexiweave
