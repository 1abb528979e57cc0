#include "ui/box_bytes.h"

#include "common/text_room.h"
#include "common/utf8_encoding.h"

using namespace lexiweave;

QByteArray toBoxBytes(QStringView text)
{
    // Three bytes per UTF-16 unit at most, and one at least; pages never
    // written cost nothing.
    QByteArray bytes;
    reserveWrittenRoom(bytes, text.size() * 3, text.size());
    writeUtf8Pieces(
        text, WrittenBreaks::AsStored,
        [&bytes](QByteArrayView piece) {
            bytes.append(piece);
            return true;
        },
        LoneSurrogates::ThreeBytes);
    return bytes;
}

namespace {

// The character starting at `at`, its length in bytes, or 0 when the bytes
// there are no character of the box's form.
struct Decoded
{
    char32_t code = 0;
    qsizetype length = 0;
};

Decoded decodeSequence(const uchar *at, const uchar *end)
{
    const uchar lead = *at;
    qsizetype length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (end - at < length)
        return {};
    for (qsizetype i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (at[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF)
        return {};
    return {code, length};
}

} // namespace

QString fromBoxBytes(QByteArrayView bytes, ReadBreaks breaks)
{
    // Well-formed UTF-8, the usual case, goes through the fast decoder; the
    // box's own forms (lone surrogates, bytes cut by a deletion) come here.
    // Most tools walk the text once, in order.
    QString decoded;
    if (decodeUtf8(bytes, breaks, decoded, DecodedRoom::MappedAtOnce))
        return decoded;
    // Never more units than bytes, except that a lone CR or LF may become two.
    QString text(bytes.size() * (breaks == ReadBreaks::CrLf ? 2 : 1), Qt::Uninitialized);
    auto *const first = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = first;
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = at + bytes.size();
    while (at < end) {
        const uchar byte = *at;
        if (byte < 0x80) {
            if (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n')) {
                *out++ = u'\r';
                *out++ = u'\n';
                at += byte == '\r' && end - at > 1 && at[1] == '\n' ? 2 : 1;
            } else {
                *out++ = byte;
                ++at;
            }
            continue;
        }
        const Decoded decoded = decodeSequence(at, end);
        if (decoded.length == 0) {
            *out++ = QChar::ReplacementCharacter;
            ++at;
        } else if (QChar::requiresSurrogates(decoded.code)) {
            *out++ = QChar::highSurrogate(decoded.code);
            *out++ = QChar::lowSurrogate(decoded.code);
            at += decoded.length;
        } else {
            *out++ = char16_t(decoded.code);
            at += decoded.length;
        }
    }
    text.truncate(out - first);
    text.squeeze();
    return text;
}

qsizetype loneSurrogateStart(QByteArrayView bytes, qsizetype at)
{
    // ED A0..BF 80..BF: the lead byte is no continuation byte, so at most
    // one start fits.
    for (qsizetype start = at; start >= 0 && start > at - 3; --start) {
        if (start + 2 < bytes.size() && uchar(bytes[start]) == 0xED && (uchar(bytes[start + 1]) & 0xE0) == 0xA0
            && (uchar(bytes[start + 2]) & 0xC0) == 0x80)
            return start;
    }
    return -1;
}
