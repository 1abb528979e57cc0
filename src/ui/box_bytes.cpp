#include "ui/box_bytes.h"

QByteArray toBoxBytes(QStringView text)
{
    // Three bytes per UTF-16 unit at most; pages never written cost nothing.
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    while (at < end) {
        const char32_t unit = *at++;
        if (unit < 0x80) {
            *out++ = uchar(unit);
        } else if (unit < 0x800) {
            *out++ = uchar(0xC0 | (unit >> 6));
            *out++ = uchar(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && at < end && QChar::isLowSurrogate(*at)) {
            const char32_t code = QChar::surrogateToUcs4(char16_t(unit), *at++);
            *out++ = uchar(0xF0 | (code >> 18));
            *out++ = uchar(0x80 | ((code >> 12) & 0x3F));
            *out++ = uchar(0x80 | ((code >> 6) & 0x3F));
            *out++ = uchar(0x80 | (code & 0x3F));
        } else { // lone surrogates too
            *out++ = uchar(0xE0 | (unit >> 12));
            *out++ = uchar(0x80 | ((unit >> 6) & 0x3F));
            *out++ = uchar(0x80 | (unit & 0x3F));
        }
    }
    bytes.truncate(out - reinterpret_cast<uchar *>(bytes.data()));
    bytes.squeeze();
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

QString fromBoxBytes(QByteArrayView bytes, LineBreaks breaks)
{
    // Never more units than bytes, except that a lone CR or LF may become two.
    QString text(bytes.size() * (breaks == LineBreaks::CrLf ? 2 : 1), Qt::Uninitialized);
    auto *const first = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = first;
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = at + bytes.size();
    while (at < end) {
        const uchar byte = *at;
        if (byte < 0x80) {
            if (breaks == LineBreaks::CrLf && (byte == '\r' || byte == '\n')) {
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
