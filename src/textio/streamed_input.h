#pragma once

#include "textio/line_block_reader.h"
#include "textio/line_breaks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <stop_token>

namespace lexiweave {

// The FILEs of a call read one after another as blocks of whole lines in the
// window's form, as the whole-text reading would join and decode them: each
// FILE by the reading rules, a leading byte-order mark taken as the
// encoding's signature, a FILE without a final break still ending its last
// line. A regular file is looked through first, since its encoding may
// show only at its end: one that is not UTF-8 throughout is read as
// Windows-1252 block by block. A file or stream that begins with a UTF-16
// mark is read whole, as one block, and so is a file of one line longer
// than a block unless long lines are cut (LongLines). A stream that turns out not to be UTF-8 is read as Windows-1252
// from the block where it shows, noticed as for a file.
class StreamedInput
{
public:
    // A stop asked for through `stop` ends a wait for input (ReadingStopped).
    // With `quiet`, a FILE read as Windows-1252 is not noticed.
    StreamedInput(QStringList files, bool quiet, qsizetype blockBytes, LongLines longLines,
                  std::stop_token stop = {});
    ~StreamedInput();

    // The next block: its lines joined by CR LF, without a final break (an
    // empty text is one empty line). Nothing once every FILE has ended.
    // Throws Failure when a FILE cannot be opened or read.
    std::optional<QString> next();
    // The style of the first line break read so far; known sooner when a
    // regular file was looked through first (and LF when that showed that
    // no break can come).
    std::optional<LineBreakStyle> lineBreaks() const { return m_lineBreaks; }
    // Whether the last block was cut inside a line, and whether it goes on
    // with the line of the block before it (LongLines::Cut).
    bool cutInsideALine() const { return m_cutInsideALine; }
    bool continuesALine() const { return m_continuesALine; }
    // What the reading has to say since the last call (a FILE read as
    // Windows-1252), for standard error: said by whoever takes the blocks,
    // in their order, whichever thread read them.
    QStringList takeNotices() { return std::exchange(m_notices, {}); }

private:
    struct OpenFile;

    void openNextFile();
    std::optional<QString> nextOfFile();
    QString decoded(const QByteArray &bytes);

    QStringList m_files;
    bool m_quiet;
    qsizetype m_blockBytes;
    LongLines m_longLines;
    std::stop_token m_stop;
    qsizetype m_nextFile = 0;
    std::unique_ptr<OpenFile> m_file;
    std::optional<LineBreakStyle> m_lineBreaks;
    bool m_cutInsideALine = false;
    bool m_continuesALine = false;
    QStringList m_notices;
};

// Every block's text and result take about the same room again: the
// allocator keeps it for the next block instead of handing it back to the
// system, which would clear its pages afresh each time (most of the time of
// a block run otherwise). Called once by a run that reads blocks.
void keepRoomForTheNextBlock();

// True when a FILE is the regular file that standard output or error
// appends to (`lexiweave-cli case log.txt >> log.txt`): read while written
// to, it would never end. Read whole first, it ends as it always did.
bool readsWhereItWrites(const QStringList &files);

} // namespace lexiweave
