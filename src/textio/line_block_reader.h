#pragma once

#include "common/text_files.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <stop_token>

namespace lexiweave {

// What the blocks do with a line longer than one of them.
enum class LongLines {
    HeldWhole, // the line is a block of its own
    // Cut where a block is full, at the start of a character (UTF-8 or
    // Windows-1252) and never after a CR, which may begin a CR LF: for a
    // tool whose rule needs no whole lines.
    Cut,
};

// Reads an open file or stream in blocks of whole lines, as bytes: each
// block ends right after a line break (LF, CR LF or a lone CR), except the
// last one of the input, whose last line may have none. A block holds the
// lines that end within `blockBytes` bytes, handed out once that many were
// read, or as soon as the input pauses with a whole line read (or 100 ms
// after its first byte came), so that a line typed or logged into a pipe
// comes out at once. A line longer than a block is held whole or cut, as
// `longLines` says.
class LineBlockReader
{
public:
    // `handle` stays open (the caller's); `shownName` names it in messages.
    // A stop asked for through `stop` ends a wait for input with
    // ReadingStopped. `alreadyRead`: what the input gave before, read first.
    LineBlockReader(int handle, QString shownName, qsizetype blockBytes, LongLines longLines,
                    std::stop_token stop = {}, QByteArray alreadyRead = {});

    // The bytes the input begins with, read until `enough` says they are
    // enough to tell how it is written (or the input ended), none of them
    // handed out yet.
    template<typename Enough>
    QByteArrayView start(Enough enough)
    {
        while (!m_ended && (m_pending.isEmpty() || !enough(QByteArrayView(m_pending))))
            readMore();
        return m_pending;
    }
    // Cuts UTF-16 in that byte order from here on: at whole code units,
    // never inside a surrogate pair. Before the first block only.
    void readUtf16(ByteOrder order);

    // The next block; empty once the input has ended. Throws Failure when
    // the system refuses a read.
    QByteArray next();
    // Bytes handed out so far.
    qint64 offset() const { return m_offset; }
    // Whether the last block was cut inside a line (LongLines::Cut), whose
    // rest may follow, and whether it goes on with the line of the block
    // before it. The end of the input ends its line.
    bool cutInsideALine() const { return m_cutInsideALine; }
    bool continuesALine() const { return m_continuesALine; }
    // The rest of the input as it is, at once (for a text that cannot be
    // read block by block after all).
    QByteArray rest();

private:
    // Reads what is there (waiting for something when nothing is); false at
    // the end. Throws Failure when a termination signal is held meanwhile.
    bool readMore();
    // True when input is there, or comes within `wait` (or the input ended).
    bool inputWaits(std::chrono::milliseconds wait) const;
    // The code unit that begins at byte `at` of `bytes`.
    char16_t unitAt(QByteArrayView bytes, qsizetype at) const;
    char16_t unitAt(qsizetype at) const { return unitAt(m_pending, at); }
    qsizetype wholeUnits(qsizetype bytes) const { return bytes / m_unit * m_unit; }
    bool endsWithBreak(QByteArrayView bytes) const;
    // The last LF or CR in [from, to); -1 for none.
    qsizetype lastBreakByteIn(qsizetype from, qsizetype to) const;
    // The first LF or CR at or after `from`; -1 for none.
    qsizetype firstBreakByteFrom(qsizetype from) const;
    // Whether a line may be cut at `at` (LongLines::Cut).
    bool cutsWell(qsizetype at) const;
    // Where the line break at `at` ends; 0 for no break (or not yet known).
    qsizetype breakEnd(qsizetype at) const;
    // Where the next block ends: after the last line that ends within
    // m_blockBytes, or else where a long line may be cut, or after the one
    // line that runs past; 0 for no such place yet.
    qsizetype blockEnd();
    // The last place at or before `limit` (else the first after it) where
    // LongLines::Cut may cut a line; 0 for none yet.
    qsizetype cutInLine(qsizetype limit) const;
    QByteArray take(qsizetype size);

    int m_handle;
    QString m_shownName;
    std::stop_token m_stop;
    qsizetype m_blockBytes;
    LongLines m_longLines;
    qsizetype m_unit = 1; // bytes a code unit: 2 for UTF-16
    bool m_highByteFirst = false;
    QByteArray m_pending;
    qint64 m_offset = 0;
    qsizetype m_searchedTo = 0; // m_pending holds no line break before it
    bool m_ended = false;
    bool m_cutInsideALine = false;
    bool m_continuesALine = false;
    std::chrono::steady_clock::time_point m_blockStarted; // when the first byte of m_pending came
};

// Thrown by a read that was asked to stop while it waited for input.
struct ReadingStopped
{
};

// The block size of the command line's streamed runs: 256 KiB, or the number of
// bytes LEXIWEAVE_CLI_BLOCK_BYTES gives; 0 there runs every tool on the whole
// text. The tests cut texts at many places with it and compare with the
// whole-text run; the benchmarks time both.
qsizetype streamBlockBytes();

} // namespace lexiweave
