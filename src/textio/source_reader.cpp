#include "textio/source_reader.h"

#include "common/utf8_decoding.h"
#include "common/utf8_sequences.h"
#include "textio/file_look.h"
#include "textio/signature.h"

#include <QBuffer>
#include <QFile>

#include <unistd.h>

namespace lexiweave {

namespace {

// Past this many characters of two bytes or more before it, a stray byte
// of a stream is as good as outnumbered.
constexpr qint64 tallyCap = 1 << 16;

std::optional<ByteOrder> utf16OrderOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LowByteFirst:
        return ByteOrder::LowByteFirst;
    case TextEncoding::Utf16HighByteFirst:
        return ByteOrder::HighByteFirst;
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return std::nullopt;
}

TextEncoding utf16In(ByteOrder order)
{
    return order == ByteOrder::LowByteFirst ? TextEncoding::Utf16LowByteFirst : TextEncoding::Utf16HighByteFirst;
}

bool holdsLineBreak(QByteArrayView bytes)
{
    return bytes.contains('\n') || bytes.contains('\r');
}

} // namespace

SourceReader::SourceReader(OpenSource source, const ReadOptions &options, QByteArray alreadyRead)
    : m_source(std::move(source)), m_options(options),
      m_reader(m_source.handle(), m_source.shown(), options.blockBytes, options.longLines, options.stop,
               std::move(alreadyRead))
{
}

void SourceReader::chooseNotUtf8Reading(NotUtf8Reading reading, qint64 at)
{
    m_notUtf8 = reading;
    if (reading == NotUtf8Reading::Windows1252)
        m_encoding = TextEncoding::Windows1252;
    m_notice = ReadingNotice{shown(), at, reading};
}

void SourceReader::lookAtTheStart()
{
    const bool whole = m_options.blockBytes == 0;
    m_whole = whole;
    if (m_options.encoding) {
        m_encoding = *m_options.encoding;
        m_utf16 = utf16OrderOf(m_encoding);
    } else if (m_source.isRegular()) {
        const int handle = m_source.handle();
        const qint64 from = m_source.start();
        QByteArray start(qMax(m_options.blockBytes, qsizetype(2)), Qt::Uninitialized);
        start.resize(qMax(::pread(handle, start.data(), size_t(start.size()), from), ssize_t(0)));
        m_utf16 = utf16ByteOrder(start);
        // A text of one line longer than a block is held whole anyway, and
        // the whole reading decodes it faster, as it reads it.
        m_whole = whole
            || (!m_utf16 && m_options.longLines == LongLines::HeldWhole && start.size() < m_source.end() - from
                && !holdsLineBreak(start) && !holdsLineBreakFrom(handle, shown(), from + start.size()));
        if (m_whole)
            return;
        // Its encoding may show only at its end: a file that is not UTF-8
        // throughout is read by that rule from its first block on. The
        // output's breaks follow the input's first one: known now, a line
        // cut into blocks can be written before its own break is read.
        if (!m_utf16) {
            const FileLook look = lookThrough(handle, shown(), from, m_source.end());
            m_firstBreak = look.firstBreak;
            m_lookedThroughAll = look.notUtf8At < 0;
            if (look.notUtf8At >= 0)
                chooseNotUtf8Reading(notUtf8Reading(tallyOfFile(handle, from, shown())), look.notUtf8At - from);
        }
    } else if (!whole) {
        // A stream's first bytes may come one at a time: a byte-order mark
        // is looked for whole, however its bytes came.
        m_utf16 = utf16ByteOrder(m_reader.start([](QByteArrayView bytes) { return !startsASignature(bytes); }));
    }
    if (m_utf16) {
        m_encoding = utf16In(*m_utf16);
        m_reader.readUtf16(*m_utf16);
    }
}

QString SourceReader::readWhole()
{
    m_lookedThroughAll = true;
    QString text;
    // A plain file is decoded as it is read, then read again up to its first
    // break, whose style the text no longer shows; a text without a break
    // (one long line) needs no second reading.
    const bool readAsItIs = m_source.isRegular() && m_source.start() == 0 && !m_options.encoding;
    QFile in;
    QByteArray bytes;
    if (readAsItIs) {
        in.open(m_source.handle(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
        text = readFileText(in, shown(), ReadBreaks::CrLf, &m_encoding);
        if (text.contains(u'\r')) {
            in.seek(0);
            m_firstBreak = lineBreakStyleOf(in);
        }
        if (m_encoding == TextEncoding::Windows1252) {
            in.seek(0);
            bytes = readFileBytes(in, shown());
        }
    } else {
        // A pipe or device is read once: its bytes give the text and the style.
        bytes = m_reader.rest();
        if (m_options.encoding) {
            m_encoding = *m_options.encoding;
            text = decodeTextBytesAs(bytes, m_encoding, ReadBreaks::CrLf);
        } else {
            text = decodeTextBytes(bytes, ReadBreaks::CrLf, &m_encoding);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        m_firstBreak = lineBreakStyleOf(buffer);
    }
    // Bytes the window's rules read as Windows-1252: by these rules, UTF-8
    // with a few stray bytes when they hold multi-byte UTF-8.
    if (!m_options.encoding && m_encoding == TextEncoding::Windows1252) {
        Utf8Tally tally;
        tallyUtf8(bytes, bytes.size(), tally);
        m_encoding = TextEncoding::Utf8;
        chooseNotUtf8Reading(notUtf8Reading(tally), wellFormedUtf8Prefix(bytes));
        if (m_notUtf8 == NotUtf8Reading::BytesKept)
            text = decodeUtf8KeepingBytes(bytes, ReadBreaks::CrLf);
    }
    return text;
}

QString SourceReader::decoded(const QByteArray &bytes)
{
    if (m_options.encoding || m_utf16)
        return decodeTextBytesAs(bytes, m_encoding, ReadBreaks::CrLf);
    QString text;
    if (!m_notUtf8 && decodeUtf8(bytes, ReadBreaks::CrLf, text)) {
        m_multiByteBefore += multiByteCharacters(bytes, tallyCap - m_multiByteBefore);
        return text;
    }
    // From a stream (or a file that grew since it was looked through), the
    // rule is chosen where the first such byte comes: by what came before it
    // and its own block.
    if (!m_notUtf8) {
        Utf8Tally tally{m_multiByteBefore, 0};
        tallyUtf8(bytes, bytes.size(), tally);
        chooseNotUtf8Reading(notUtf8Reading(tally), m_reader.offset() - bytes.size() + wellFormedUtf8Prefix(bytes));
    }
    return decodeNotUtf8(bytes, *m_notUtf8, ReadBreaks::CrLf);
}

std::optional<QString> SourceReader::next()
{
    if (m_ended)
        return std::nullopt;
    if (!std::exchange(m_started, true)) {
        lookAtTheStart();
        if (m_whole) {
            m_ended = true;
            return readWhole();
        }
    }
    const QByteArray bytes = m_reader.next();
    if (bytes.isEmpty()) {
        m_ended = true;
        return std::nullopt;
    }
    // A line cut into blocks may show its break only in a later one.
    if (!m_firstBreak)
        m_firstBreak = lineBreakStyleOfBytes(bytes, m_utf16);
    return decoded(bytes);
}

} // namespace lexiweave
