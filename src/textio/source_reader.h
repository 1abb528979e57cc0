#pragma once

#include "common/text_files.h"
#include "textio/input_source.h"
#include "textio/line_block_reader.h"
#include "textio/line_breaks.h"
#include "textio/not_utf8.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace lexiweave {

// How a run reads its inputs.
struct ReadOptions
{
    std::optional<TextEncoding> encoding; // none: by the reading rules
    qsizetype blockBytes = 0;             // 0: each input whole, as one block
    LongLines longLines = LongLines::HeldWhole;
    std::stop_token stop;                 // ends a wait for input (ReadingStopped)
};

// Blocks of about `blockBytes`, long lines as `longLines` says.
inline ReadOptions blockReading(qsizetype blockBytes, LongLines longLines = LongLines::HeldWhole)
{
    ReadOptions options;
    options.blockBytes = blockBytes;
    options.longLines = longLines;
    return options;
}

// What reading found that the user should hear of: an input whose bytes
// are not all UTF-8, its first such byte counted from where its reading
// began, and how they were read. The front end words it.
struct ReadingNotice
{
    QString subject; // the input as messages name it
    qint64 notUtf8At = 0;
    NotUtf8Reading reading = NotUtf8Reading::Windows1252;
};

// Hears each notice as its block is taken, in the input's order.
using NoticeListener = std::function<void(const ReadingNotice &)>;

// One input read by the reading rules, the one way every run reads: in
// blocks of whole lines (or one block of all of it), each decoded with every
// line break CR LF. The rules: a byte-order mark tells UTF-16 (in either
// order) or UTF-8 and stays as U+FEFF at the start of the first block;
// else UTF-8, where a file whose bytes are not all UTF-8 is read by the
// rule for such bytes (not_utf8.h) from its first block on, since a regular
// file is looked through before it is read; from a stream the rule is
// chosen where the first such byte comes. The blocks joined are the
// input's whole text.
class SourceReader
{
public:
    // `alreadyRead`: what a stream gave before (only for reading it whole).
    SourceReader(OpenSource source, const ReadOptions &options, QByteArray alreadyRead = {});

    // The next block; nothing after the last. Read whole, an input gives
    // one block, empty for an empty input; in blocks, an empty input gives
    // none. Throws Failure when it cannot be read.
    std::optional<QString> next();
    const QString &shown() const { return m_source.shown(); }
    // The encoding it is read in, known once the first block was read.
    TextEncoding encoding() const { return m_encoding; }
    // The style of its first line break, once one was read (a regular file
    // is looked through: known with its first block), and whether all of it
    // was looked at already, so that none can come if none was found.
    std::optional<LineBreakStyle> firstBreak() const { return m_firstBreak; }
    bool lookedThroughAll() const { return m_lookedThroughAll; }
    // Whether the last block was cut inside a line, and whether it goes on
    // with the line of the block before it (LongLines::Cut).
    bool cutInsideALine() const { return m_reader.cutInsideALine(); }
    bool continuesALine() const { return m_reader.continuesALine(); }
    // What the reading found to tell since the last call.
    std::optional<ReadingNotice> takeNotice() { return std::exchange(m_notice, std::nullopt); }

private:
    // Looks at how the input begins (and a regular file through): its
    // encoding, and whether it is read whole after all.
    void lookAtTheStart();
    QString readWhole();
    QString decoded(const QByteArray &bytes);
    // How its bytes that are not UTF-8 are read from here on; told, with
    // where the first of them is.
    void chooseNotUtf8Reading(NotUtf8Reading reading, qint64 at);

    OpenSource m_source;
    ReadOptions m_options;
    LineBlockReader m_reader;
    bool m_started = false;
    bool m_whole = false;
    bool m_ended = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    std::optional<ByteOrder> m_utf16;
    // How its bytes that are not UTF-8 are read, once one was found.
    std::optional<NotUtf8Reading> m_notUtf8;
    // Characters of two bytes or more in a stream's blocks before, counted
    // while they may decide how a stray byte is read.
    qint64 m_multiByteBefore = 0;
    std::optional<LineBreakStyle> m_firstBreak;
    bool m_lookedThroughAll = false;
    std::optional<ReadingNotice> m_notice;
};

} // namespace lexiweave
