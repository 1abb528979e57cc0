#pragma once

#include "common/text_files.h"
#include "textio/not_utf8.h"

#include <QString>

#include <optional>
#include <vector>

namespace lexiweave {

// One input read a block at a time: an open regular file (or a spill file
// holding what a pipe gave), named in messages by `shown`.
struct InputSource
{
    int handle = -1;
    QString shown;
    std::optional<TextEncoding> encoding; // none: by the window's reading rules
    qint64 start = 0; // where its text begins: standard input may have been read from before
    bool keepsBytes = false; // UTF-8 with some bytes that are not, kept as they are (NotUtf8Reading::BytesKept)
};

// Thrown when an input read as UTF-8 by the rules turns out not to be: the
// rules then read all of it again, from its start, as `reading` says.
struct NotUtf8
{
    qsizetype source;
    qint64 at; // its first byte that is not UTF-8, from its start
    NotUtf8Reading reading;
};

// The inputs as the command line joins them (readInputs in tool_runner.cpp),
// a block of whole lines at a time: every line followed by CR LF, a leading
// byte-order mark of each input taken off, an input without a final break
// still ending its last line. The blocks together are the joined text with
// one CR LF after it; an empty input adds nothing.
class InputBlocks
{
public:
    // Reads about `blockBytes` bytes at a time (more for a longer line).
    InputBlocks(const std::vector<InputSource> &sources, qsizetype blockBytes);

    // The next block, in place of `block`'s text; false after the last.
    bool next(QString &block);
    // The encoding each input was read in, once it has been read.
    TextEncoding encodingOf(qsizetype source) const { return m_encodings[size_t(source)]; }
    // True when the first input began with a byte-order mark.
    bool firstSigned() const { return m_firstSigned; }

private:
    void startSource();
    qsizetype unitBytes() const;
    // Where the last line break of `bytes` at or after `from` ends (0 when
    // there is none); a CR at the very end waits for the next byte.
    qsizetype afterLastBreak(QByteArrayView bytes, qsizetype from) const;
    // The bytes that begin at `bytesStart` of the current input as text.
    QString decoded(const QByteArray &bytes, qint64 bytesStart) const;

    const std::vector<InputSource> &m_sources;
    std::vector<TextEncoding> m_encodings;
    qsizetype m_blockBytes;
    qsizetype m_source = -1;
    qint64 m_offset = 0;    // the next byte of the current source to read, -1 at its end
    qint64 m_bytesStart = 0; // where the carried bytes begin in it
    QByteArray m_carried;   // bytes after the last break read so far
    bool m_firstSigned = false;
};

} // namespace lexiweave
