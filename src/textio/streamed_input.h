#pragma once

#include "textio/input_source.h"
#include "textio/line_breaks.h"
#include "textio/source_reader.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace lexiweave {

// An input of a run to read: a FILE, opened when its turn comes (so that any
// number of them keeps within the limit on open files), or one open already.
using SourceToRead = std::variant<InputSource, OpenSource>;

std::vector<SourceToRead> sourcesToRead(const std::vector<InputSource> &sources);

// How a block's last line ends.
enum class BlockEnds {
    WithoutFinalBreak, // the window's form: lines joined by CR LF
    AfterEveryLine,    // every line followed by CR LF, the last one too
};

// The inputs of a call read one after another (each by a SourceReader) as
// blocks of whole lines in the window's form, as the whole-text reading
// would join them: a leading byte-order mark taken as the encoding's
// signature, an input without a final break still ending its last line.
class StreamedInput
{
public:
    StreamedInput(std::vector<SourceToRead> sources, const ReadOptions &options,
                  BlockEnds ends = BlockEnds::WithoutFinalBreak);

    // The next block: its lines joined by CR LF, without a final break (an
    // empty text is one empty line), or with every line followed by one, as
    // `ends` says. Nothing once every input has ended.
    // Throws Failure when an input cannot be opened or read.
    std::optional<QString> next();
    // The style of the first line break read so far; known sooner when a
    // regular file was looked through first (and LF when that showed that
    // no break can come).
    std::optional<LineBreakStyle> lineBreaks() const { return m_lineBreaks; }
    // Whether the last block was cut inside a line, and whether it goes on
    // with the line of the block before it (LongLines::Cut).
    bool cutInsideALine() const { return m_cutInsideALine; }
    bool continuesALine() const { return m_continuesALine; }
    // The encoding the first input was read in, and whether it began with a
    // byte-order mark, once it was read.
    TextEncoding firstEncoding() const { return m_firstEncoding; }
    bool firstSigned() const { return m_firstSigned; }
    // What the reading found to tell since the last call, for whoever takes
    // the blocks to tell in their order, whichever thread read them.
    std::vector<ReadingNotice> takeNotices() { return std::exchange(m_notices, {}); }

private:
    void openNext();
    std::optional<QString> nextOfInput();

    std::vector<SourceToRead> m_sources;
    ReadOptions m_options;
    BlockEnds m_ends;
    std::size_t m_next = 0;
    std::optional<SourceReader> m_input;
    bool m_atStart = true;
    std::optional<LineBreakStyle> m_lineBreaks;
    bool m_cutInsideALine = false;
    bool m_continuesALine = false;
    TextEncoding m_firstEncoding = TextEncoding::Utf8;
    bool m_firstSigned = false;
    std::vector<ReadingNotice> m_notices;
};

// Every block's text and result take about the same room again: the
// allocator keeps it for the next block instead of handing it back to the
// system, which would clear its pages afresh each time (most of the time of
// a block run otherwise). Called once by a run that reads blocks.
void keepRoomForTheNextBlock();

} // namespace lexiweave
