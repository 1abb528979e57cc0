#pragma once

#include "textio/blocks_read_ahead.h"
#include "tools/line_rules.h"

namespace lexiweave {

// The lines of the FILEs of a call, one at a time, as the whole-text
// reading would cut them: read a block at a time (ahead, on a thread of
// their own: BlocksReadAhead), so that only the blocks near the line at
// hand are held. An empty text has no lines,
// as a second text in the window has none.
class StreamedLines
{
public:
    StreamedLines(std::vector<SourceToRead> sources, qsizetype blockBytes, NoticeListener listener)
        : m_input(std::move(sources), blockReading(blockBytes), std::move(listener))
    {
    }

    // The next line, valid until the next call; nothing after the last.
    // Throws Failure when a FILE cannot be opened or read.
    std::optional<QStringView> next();
    // True when next() reads first, and may wait for input.
    bool reads() const { return m_line == std::default_sentinel && !m_ended; }
    bool ended() const { return m_ended; }
    // The style of the first line break read so far.
    std::optional<LineBreakStyle> lineBreaks() const { return m_lineBreaks; }

private:
    bool readBlock();

    BlocksReadAhead m_input;
    QString m_block;
    std::optional<LineBreakStyle> m_lineBreaks;
    TextLines::Iterator m_line; // past the last line until a block is read
    bool m_started = false;
    bool m_ended = false;
};

} // namespace lexiweave
