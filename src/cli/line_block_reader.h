#pragma once

#include <QByteArray>
#include <QString>

namespace lexiweave {

// Reads an open file or stream in blocks of whole lines, as bytes: each
// block ends right after a line break (LF, CR LF or a lone CR), except the
// last one of the input, whose last line may have none. A block is handed
// out once it holds `blockBytes` bytes, or as soon as the input pauses with
// a whole line read, so that a line typed or logged into a pipe comes out
// at once. A line longer than a block is held whole.
class LineBlockReader
{
public:
    // `handle` stays open (the caller's); `shownName` names it in messages.
    LineBlockReader(int handle, QString shownName, qsizetype blockBytes);

    // The next block; empty once the input has ended. Throws Failure when
    // the system refuses a read.
    QByteArray next();
    // Bytes handed out so far.
    qint64 offset() const { return m_offset; }
    // The rest of the input as it is, at once (for a text that cannot be
    // read block by block after all).
    QByteArray rest();

private:
    // Reads what is there (waiting for something when nothing is); false at the end.
    bool readMore();
    bool inputWaits() const;
    // Where the whole lines of m_pending end: after their last break.
    qsizetype wholeLinesEnd() const;
    QByteArray take(qsizetype size);

    int m_handle;
    QString m_shownName;
    qsizetype m_blockBytes;
    QByteArray m_pending;
    qint64 m_offset = 0;
    bool m_ended = false;
};

// The block size of the command line's streamed runs: 256 KiB, or the number of
// bytes LEXIWEAVE_CLI_BLOCK_BYTES gives; 0 there runs every tool on the whole
// text. The tests cut texts at many places with it and compare with the
// whole-text run; the benchmarks time both.
qsizetype streamBlockBytes();

} // namespace lexiweave
