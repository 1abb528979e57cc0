/*
 * Cuts the sources, one after another, into decoded blocks of whole lines. next() reads until the
 * bytes hold a line break, decodes them up to the last one and carries the rest into the next
 * call, so a line longer than a block grows the buffer until its break or the source's end.
 * startSource() resets the offsets and settles the encoding that both the break search and the
 * decoding go by.
 */
#include "textio/input_blocks.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/utf8_sequences.h"
#include "tools/line_rules.h"

#include <cerrno>
#include <unistd.h>

namespace lexiweave {

namespace {

// Reads at `offset` from the source's start.
qsizetype readAt(const InputSource &source, qint64 offset, char *into, qsizetype size)
{
    for (;;) {
        const ssize_t read = ::pread(source.handle, into, size_t(size), source.start + offset);
        if (read >= 0)
            return qsizetype(read);
        if (errno != EINTR)
            throw FileFailure(source.shown, systemErrorText(errno));
    }
}

bool isUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LowByteFirst || encoding == TextEncoding::Utf16HighByteFirst;
}

} // namespace

InputBlocks::InputBlocks(const std::vector<InputSource> &sources, qsizetype blockBytes)
    : m_sources(sources), m_encodings(sources.size(), TextEncoding::Utf8), m_blockBytes(qMax<qsizetype>(blockBytes, 2))
{
    // 5 becomes 4; the minimum of 2 set above keeps this from reaching 0.
    m_blockBytes &= ~qsizetype(1); // whole UTF-16 units
}

void InputBlocks::startSource()
{
    const InputSource &source = m_sources[size_t(m_source)];
    m_offset = 0;
    m_bytesStart = 0;
    m_carried.clear();
    TextEncoding &encoding = m_encodings[size_t(m_source)];
    if (source.encoding) {
        encoding = *source.encoding;
        return;
    }
    char start[2];
    // The two bytes are only looked at: m_offset stays 0, so the first block reads them again.
    const std::optional<ByteOrder> order = utf16ByteOrder(QByteArrayView(start, readAt(source, 0, start, 2)));
    encoding = !order ? TextEncoding::Utf8
        : *order == ByteOrder::LowByteFirst ? TextEncoding::Utf16LowByteFirst
                                            : TextEncoding::Utf16HighByteFirst;
}

qsizetype InputBlocks::unitBytes() const
{
    return isUtf16(m_encodings[size_t(m_source)]) ? 2 : 1;
}

qsizetype InputBlocks::afterLastBreak(QByteArrayView bytes, qsizetype from) const
{
    const TextEncoding encoding = m_encodings[size_t(m_source)];
    const qsizetype step = unitBytes();
    const qsizetype low = encoding == TextEncoding::Utf16HighByteFirst ? 1 : 0;
    const auto unitAt = [&](qsizetype at) -> int {
        if (step == 1)
            return uchar(bytes[at]);
        // A unit whose high byte is not zero is no break: the bytes 0A 00, high byte first, are
        // U+0A00 and not a line feed.
        return bytes[at + 1 - low] != 0 ? -1 : uchar(bytes[at + low]);
    };
    for (qsizetype at = bytes.size() / step * step - step; at >= from; at -= step) {
        const int unit = unitAt(at);
        if (unit == '\n')
            return at + step;
        // A CR in the last unit does not count yet, since its LF may come with the next read:
        // "a\r" gives 0, "a\rb" gives 2.
        if (unit == '\r' && at + 2 * step <= bytes.size())
            return unitAt(at + step) == '\n' ? at + 2 * step : at + step;
    }
    return 0;
}

QString InputBlocks::decoded(const QByteArray &bytes, qint64 bytesStart) const
{
    const InputSource &source = m_sources[size_t(m_source)];
    const TextEncoding encoding = m_encodings[size_t(m_source)];
    if (source.encoding || encoding != TextEncoding::Utf8)
        return decodeTextBytesAs(bytes, encoding, ReadBreaks::CrLf);
    if (source.keepsBytes)
        return decodeUtf8KeepingBytes(bytes, ReadBreaks::CrLf);
    QString text;
    // The place counts from the source's start: ten good bytes in a block that begins at 4096 give
    // 4106.
    if (!decodeUtf8(bytes, ReadBreaks::CrLf, text))
        throw NotUtf8{m_source, bytesStart + wellFormedUtf8Prefix(bytes),
                      notUtf8Reading(tallyOfFile(source.handle, source.start, source.shown))};
    return text;
}

bool InputBlocks::next(QString &block)
{
    for (;;) {
        if (m_source < 0 || (m_offset < 0 && m_carried.isEmpty())) {
            if (++m_source >= qsizetype(m_sources.size()))
                return false;
            startSource();
        }
        const InputSource &source = m_sources[size_t(m_source)];
        // Read until the bytes hold a line break or the input ends.
        QByteArray bytes = std::move(m_carried);
        m_carried.clear();
        qsizetype cut = 0;
        while (m_offset >= 0) {
            const qsizetype had = bytes.size();
            bytes.resize(had + m_blockBytes);
            const qsizetype read = readAt(source, m_offset, bytes.data() + had, m_blockBytes);
            bytes.resize(had + read);
            m_offset = read == 0 ? -1 : m_offset + read;
            // Only a CR at the end of what came before may end a line there.
            if (read > 0 && (cut = afterLastBreak(bytes, qMax<qsizetype>(had - unitBytes(), 0))) > 0)
                break;
        }
        const qint64 bytesStart = m_bytesStart;
        // With blocks of 4 bytes, "ab\ncd\n" is first read as "ab\nc": the cut at 3 gives out
        // "ab\n", carries "c" and moves m_bytesStart to 3, while m_offset is already 4. At the
        // source's end there is no cut, and all that is left becomes the block.
        if (m_offset >= 0) {
            m_carried = bytes.sliced(cut);
            bytes.truncate(cut);
            m_bytesStart += cut;
        }
        block = decoded(bytes, bytesStart);
        if (bytesStart == 0 && block.startsWith(QChar::ByteOrderMark)) {
            block.remove(0, 1);
            if (m_source == 0)
                m_firstSigned = true;
        }
        // A last line without a break gets one, so that the next source's text starts a line of
        // its own.
        if (m_offset < 0 && !block.isEmpty() && !block.endsWith(crlf))
            block.append(crlf);
        // The block is empty when the source ended right after a break or held only a mark; the
        // loop then goes on to the next source, so a caller never gets an empty block with true.
        if (!block.isEmpty())
            return true;
    }
}

} // namespace lexiweave
