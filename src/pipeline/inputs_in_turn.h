#pragma once

#include "textio/blocks_read_ahead.h"

#include <QString>

namespace lexiweave {

// The inputs of a run beyond memory as its sorting and its dedupe take them:
// a block of whole lines at a time, every line followed by CR LF (the
// blocks together are the joined text with one CR LF after it).
class InputsInTurn
{
public:
    // With `readAhead` the blocks are read and decoded on a thread of their
    // own, one ahead of the caller, which works on the last meanwhile;
    // without it (a small text) they are read as they are asked for.
    InputsInTurn(std::vector<SourceToRead> sources, const ReadOptions &options, NoticeListener listener,
                 bool readAhead)
        : m_blocks(std::move(sources), options, std::move(listener), readAhead ? 1 : 0, BlockEnds::AfterEveryLine)
    {
    }

    // The next block, in place of `block`'s text; false after the last.
    // Throws what the reading threw once the blocks before it were taken.
    bool next(QString &block);
    // Once all has been read: what the reading learnt of the inputs.
    const StreamedInput &input() const { return m_blocks.input(); }

private:
    BlocksReadAhead m_blocks;
};

} // namespace lexiweave
