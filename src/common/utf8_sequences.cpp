/*
 * Checks and counts UTF-8 sequences in raw bytes. The prefix scan and the tally share one strict
 * test of a single sequence, so they agree on what is well-formed; the scan stops at the first
 * failing byte, while the tally counts it and goes on. The capped count skips that test and relies
 * on valid input.
 */
#include "common/utf8_sequences.h"

#include <cstring>

namespace lexiweave {

qsizetype utf8SequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = *at;
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would make an overlong form; after ED one above 9F would
        // make a surrogate, as ED A0 80 would be U+D800.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so at[1] is not read past the end.
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

qsizetype wellFormedUtf8Prefix(QByteArrayView bytes)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const auto *at = begin;
    for (qsizetype length = 0; at < end && (length = utf8SequenceLength(at, end)) > 0;)
        at += length;
    return at - begin;
}

qsizetype tallyUtf8(QByteArrayView bytes, qsizetype to, Utf8Tally &tally)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const auto *at = begin;
    while (at < begin + to) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        if (const qsizetype length = utf8SequenceLength(at, end); length > 0) {
            ++tally.multiByte;
            at += length;
        } else {
            // Only one byte is passed over: E2 82 41 tallies two bad bytes, then 41 as ASCII.
            ++tally.notUtf8;
            ++at;
        }
    }
    return at - begin;
}

qint64 multiByteCharacters(QByteArrayView utf8, qint64 atMost)
{
    // Each such character has one lead byte, C2 or above; words of ASCII
    // alone are passed over eight bytes at a time.
    qint64 count = 0;
    const char *at = utf8.data();
    const char *const end = at + utf8.size();
    while (at < end && count < atMost) {
        if (end - at >= 8) {
            quint64 word;
            std::memcpy(&word, at, 8);
            if (!(word & 0x8080808080808080u)) {
                at += 8;
                continue;
            }
        }
        // Continuation bytes, 80 to BF, compare below C2 and add nothing.
        count += uchar(*at++) >= 0xC2;
    }
    return count;
}

} // namespace lexiweave
