#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: a failed check stops the run with a message
// (libFuzzer then keeps the input), and a way to turn bytes into any text.

inline void fuzzCheck(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Check failed: %s\n", what);
    std::abort();
}

// The first byte chooses how the rest becomes text: UTF-8 (easy to write as a
// seed, reaches every character) or raw UTF-16 code units (reaches lone
// surrogates too).
inline QString fuzzText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    const auto *rest = reinterpret_cast<const char *>(data + 1);
    const auto restSize = qsizetype(size - 1);
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(rest, restSize);
    QString text(restSize / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uchar(rest[2 * i]) | (uchar(rest[2 * i + 1]) << 8)));
    return text;
}
