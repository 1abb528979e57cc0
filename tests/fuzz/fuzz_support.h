#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace lexiweave {

// What every fuzz target shares: a failed check stops the run with a message
// (libFuzzer then keeps the input), and a way to turn bytes into any text.

// For a target that catches standard error during its runs: a sanitizer's
// report goes where standard error went before. Called once, first.
inline void keepSanitizerReportsOnStandardError()
{
    static const int reports = ::dup(STDERR_FILENO);
    __sanitizer_set_report_fd(reinterpret_cast<void *>(intptr_t(reports)));
}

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
