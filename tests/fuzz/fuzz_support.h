#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace lexiweave {

// What every fuzz target shares: a failed check stops the run with a message
// (libFuzzer then keeps the input), and a way to turn bytes into any text.

inline void fuzzCheck(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Check failed: %s\n", what);
    std::abort();
}

// Bytes as text: UTF-8 (easy to write as a seed, reaches every character) or
// raw UTF-16 code units, low byte first (reaches lone surrogates too).
inline QString fuzzText(QByteArrayView bytes, bool asUtf16)
{
    if (!asUtf16)
        return QString::fromUtf8(bytes);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return text;
}

// The whole input as text; its first byte chooses the form of the rest.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    return fuzzText(QByteArrayView(data + 1, qsizetype(size - 1)), (data[0] & 1) != 0);
}

} // namespace lexiweave
