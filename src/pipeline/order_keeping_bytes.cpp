/*
 * Turns UTF-16 lines into bytes that sort as their code units do, and back into UTF-8 or code
 * units. Encoding takes the fast UTF-8 encoder first and redoes the line by hand only when a
 * surrogate pair turned up. The way back to UTF-8 copies the bytes between surrogates unchanged,
 * so a line without any costs one search and one append.
 */
#include "pipeline/order_keeping_bytes.h"

#include "common/simd/kernels.h"
#include "common/utf8_encoding.h"

#include <algorithm>
#include <cstring>

namespace lexiweave {

namespace {

// A surrogate's three bytes begin with 0xED and go on with 0xA0 to 0xBF
// (below 0xA0: U+D000 to U+D7FF).
bool isSurrogateAt(QByteArrayView bytes, qsizetype at)
{
    return uchar(bytes[at]) == 0xED && at + 1 < bytes.size() && uchar(bytes[at + 1]) >= 0xA0;
}

// `at` must be on the first byte of a whole sequence, as nothing here checks the bounds; `size`
// tells the caller how far to step.
char16_t unitAt(QByteArrayView bytes, qsizetype at, qsizetype &size)
{
    const uchar lead = uchar(bytes[at]);
    if (lead < 0x80) {
        size = 1;
        return lead;
    }
    if (lead < 0xE0) {
        size = 2;
        return char16_t((lead & 0x1F) << 6 | (uchar(bytes[at + 1]) & 0x3F));
    }
    size = 3;
    return char16_t((lead & 0x0F) << 12 | (uchar(bytes[at + 1]) & 0x3F) << 6 | (uchar(bytes[at + 2]) & 0x3F));
}

} // namespace

namespace {

// True when a byte of the eight at `at` is 0xF0 or above: the lead of a
// four-byte sequence.
bool hasFourByteLead(const char *at, const char *end)
{
    constexpr quint64 highBits = 0x8080808080808080u;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        // Each shift brings a lower bit of a byte up to its top bit, so that bit survives only
        // where the upper four are all set: 0xF0 (11110000) passes, 0xED (11101101) fails on its
        // fourth.
        if ((word & word << 1 & word << 2 & word << 3 & highBits) != 0)
            return true;
    }
    return std::any_of(at, end, [](char byte) { return uchar(byte) >= 0xF0; });
}

bool hasSurrogateIn(QByteArrayView bytes)
{
    for (qsizetype at = 0; (at = bytes.indexOf('\xED', at)) >= 0; ++at) {
        if (isSurrogateAt(bytes, at))
            return true;
    }
    return false;
}

void appendEncoded(QByteArray &bytes, const char16_t *begin, const char16_t *end)
{
    const qsizetype had = bytes.size();
    // Room for the worst case, three bytes a unit, and slack for the encoder's wide stores; the
    // second resize cuts back to what was written.
    bytes.resize(had + 3 * (end - begin) + 16);
    bytes.resize(had + simd::kernels().encodeUtf8(begin, end, bytes.data() + had, WrittenBreaks::AsStored,
                                                  LoneSurrogates::ThreeBytes));
}

} // namespace

bool appendOrderKeepingBytes(QByteArray &bytes, QStringView units)
{
    // UTF-8 with a lone surrogate's three bytes of its own is the form, but
    // for pairs, which UTF-8 makes one character of four bytes.
    const qsizetype had = bytes.size();
    const char16_t *at = units.utf16();
    const char16_t *const end = at + units.size();
    appendEncoded(bytes, at, end);
    if (!hasFourByteLead(bytes.constData() + had, bytes.constData() + bytes.size()))
        return hasSurrogateIn(QByteArrayView(bytes).sliced(had));
    // A pair's four bytes begin with 0xF0 or more and would sort after U+E000 to U+FFFF, while its
    // code units sort before them. Only this line's bytes are dropped; what `bytes` held earlier
    // stays.
    bytes.resize(had);
    while (at < end) {
        const char16_t *const stop = std::find_if(at, end, [](char16_t unit) { return QChar::isSurrogate(unit); });
        appendEncoded(bytes, at, stop);
        for (at = stop; at < end && QChar::isSurrogate(*at); ++at) {
            const char16_t unit = *at;
            // 0xD83D becomes ED A0 BD.
            const char form[3] = {char(0xE0 | unit >> 12), char(0x80 | (unit >> 6 & 0x3F)), char(0x80 | (unit & 0x3F))};
            bytes.append(form, 3);
        }
    }
    return true;
}

void appendAsUtf8(QByteArray &utf8, QByteArrayView line)
{
    qsizetype from = 0;
    for (qsizetype at = 0; (at = line.indexOf('\xED', at)) >= 0;) {
        if (!isSurrogateAt(line, at)) {
            // An ordinary character from U+D000 to U+D7FF: `from` stays, so it is copied with the
            // bytes around it.
            ++at;
            continue;
        }
        utf8.append(line.sliced(from, at - from));
        qsizetype size = 0;
        const char16_t high = unitAt(line, at, size);
        char16_t low = 0;
        // Only a high half directly followed by a low one makes a pair: ED A0 BD ED B8 80 is D83D
        // DE00, written as F0 9F 98 80. Otherwise just three bytes are passed, and a surrogate
        // after them gets its own turn.
        if (QChar::isHighSurrogate(high) && at + 3 < line.size() && isSurrogateAt(line, at + 3)
            && QChar::isLowSurrogate(low = unitAt(line, at + 3, size))) {
            const char32_t c = QChar::surrogateToUcs4(high, low);
            const char form[4] = {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                                  char(0x80 | (c & 0x3F))};
            utf8.append(form, 4);
            at += 6;
        } else {
            char form[3];
            char *out = form;
            encodeLoneSurrogate(high, out);
            utf8.append(form, out - form);
            at += 3;
        }
        from = at;
    }
    utf8.append(line.sliced(from));
}

void appendAsUnits(QString &units, QByteArrayView line)
{
    // A pair needs no joining here, since its halves are the two units wanted.
    for (qsizetype at = 0, size = 0; at < line.size(); at += size)
        units.append(QChar(unitAt(line, at, size)));
}

bool bytesBefore(QByteArrayView left, QByteArrayView right)
{
    // memcmp compares bytes as unsigned, which the order rests on. When the common part is equal
    // the shorter line comes first, "ab" before "abc"; equal lines give false both ways, as a
    // sort's ordering must.
    const qsizetype common = std::min(left.size(), right.size());
    const int order = common == 0 ? 0 : std::memcmp(left.data(), right.data(), size_t(common));
    return order < 0 || (order == 0 && left.size() < right.size());
}

} // namespace lexiweave
