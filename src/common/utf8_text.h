#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

// What decoding makes of line breaks.
enum class ReadBreaks {
    AsStored, // every character as it is
    CrLf,     // LF, CR LF and a lone CR each become CR LF, as the tools count them
};

// What encoding makes of line breaks.
enum class WrittenBreaks {
    AsStored, // every character as it is
    Lf,       // every CR LF becomes LF; a lone CR or LF stays
};

// Decodes well-formed UTF-8 (shortest forms, no surrogates, nothing above
// U+10FFFF, nothing cut off at the end; a byte-order mark is an ordinary
// character) into `text` in one pass. Returns false, `text` unspecified, for
// any other bytes.
bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text);

// Hands the text to `write` as UTF-8, piece by piece (each a few hundred
// kilobytes at most), so that no copy of the whole text is made. A lone
// surrogate, which has no UTF-8 form, is written as '?' as QString::toUtf8
// does. Stops and returns false as soon as `write` does.
bool writeUtf8Pieces(QStringView text, WrittenBreaks breaks, const std::function<bool(QByteArrayView)> &write);
