#include "cli/line_breaks.h"

LineBreakStyle lineBreakStyleOf(QIODevice &in)
{
    // In UTF-8 and Windows-1252 the bytes of CR and LF are those characters
    // and nothing else; in UTF-16 they are the units 000D and 000A.
    QByteArray bytes = in.read(2);
    const bool lowByteFirst = bytes == "\xFF\xFE";
    const qsizetype step = lowByteFirst || bytes == "\xFE\xFF" ? 2 : 1;
    const qsizetype low = lowByteFirst ? 0 : step - 1;
    if (step == 2)
        bytes.clear();
    constexpr qint64 readBytes = 64 << 10;
    for (qsizetype at = 0;; at = 0) {
        for (; at + step <= bytes.size(); at += step) {
            const char byte = bytes[at + low];
            if ((byte == '\r' || byte == '\n') && (step == 1 || bytes[at + 1 - low] == 0))
                return byte == '\r' ? LineBreakStyle::CrLf : LineBreakStyle::Lf;
        }
        // A unit cut by the read waits for its other byte.
        const QByteArray more = in.read(readBytes);
        if (more.isEmpty())
            return LineBreakStyle::Lf;
        bytes = bytes.sliced(at) + more;
    }
}
