#include "cli/line_breaks.h"

LineBreakStyle lineBreakStyleOf(QByteArrayView bytes)
{
    // In UTF-8 and Windows-1252 the bytes of CR and LF are those characters
    // and nothing else; in UTF-16 they are the units 000D and 000A.
    qsizetype step = 1;
    qsizetype low = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        step = 2;
        low = bytes.startsWith("\xFF\xFE") ? 0 : 1;
    }
    for (qsizetype at = 0; at + step <= bytes.size(); at += step) {
        const char byte = bytes[at + low];
        if ((byte == '\r' || byte == '\n') && (step == 1 || bytes[at + 1 - low] == 0))
            return byte == '\r' ? LineBreakStyle::CrLf : LineBreakStyle::Lf;
    }
    return LineBreakStyle::Lf;
}
