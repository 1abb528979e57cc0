#include "textio/line_breaks.h"

#include "common/text_files.h"

#include <optional>

namespace lexiweave {

// The style of the first break among the whole units of `bytes`, if there is
// one; `looked` ends after the last whole unit looked at.
static std::optional<LineBreakStyle> firstBreakStyle(QByteArrayView bytes, qsizetype step, qsizetype low,
                                                     qsizetype &looked)
{
    if (step == 1) {
        looked = bytes.size();
        // Each break found many bytes at a time.
        const qsizetype lf = bytes.indexOf('\n');
        const qsizetype cr = (lf < 0 ? bytes : bytes.first(lf)).indexOf('\r');
        if (cr < 0 && lf < 0)
            return std::nullopt;
        return cr >= 0 ? LineBreakStyle::CrLf : LineBreakStyle::Lf;
    }
    for (looked = 0; looked + step <= bytes.size(); looked += step) {
        const char byte = bytes[looked + low];
        if ((byte == '\r' || byte == '\n') && bytes[looked + 1 - low] == 0)
            return byte == '\r' ? LineBreakStyle::CrLf : LineBreakStyle::Lf;
    }
    return std::nullopt;
}

std::optional<LineBreakStyle> lineBreakStyleOfBytes(QByteArrayView bytes, std::optional<ByteOrder> utf16)
{
    qsizetype looked = 0;
    return firstBreakStyle(bytes, utf16 ? 2 : 1, utf16 == ByteOrder::HighByteFirst ? 1 : 0, looked);
}

std::optional<LineBreakStyle> lineBreakStyleOf(QIODevice &in)
{
    // In UTF-8 and Windows-1252 the bytes of CR and LF are those characters
    // and nothing else; in UTF-16 they are the units 000D and 000A.
    QByteArray bytes = in.read(2);
    const std::optional<ByteOrder> utf16 = utf16ByteOrder(bytes);
    const qsizetype step = utf16 ? 2 : 1;
    const qsizetype low = utf16 == ByteOrder::HighByteFirst ? 1 : 0;
    if (utf16)
        bytes.clear();
    constexpr qint64 readBytes = 64 << 10;
    for (;;) {
        qsizetype looked = 0;
        if (const std::optional<LineBreakStyle> style = firstBreakStyle(bytes, step, low, looked))
            return *style;
        // A unit cut by the read waits for its other byte.
        const QByteArray more = in.read(readBytes);
        if (more.isEmpty())
            return std::nullopt;
        bytes = bytes.sliced(looked) + more;
    }
}

} // namespace lexiweave
