#pragma once

#include <QByteArrayView>
#include <QString>

// What decoding makes of line breaks.
enum class ReadBreaks {
    AsStored, // every character as it is
    CrLf,     // LF, CR LF and a lone CR each become CR LF, as the tools count them
};

// Decodes well-formed UTF-8 (shortest forms, no surrogates, nothing above
// U+10FFFF, nothing cut off at the end; a byte-order mark is an ordinary
// character) into `text` in one pass (a large text in two halves side by
// side). Returns false, `text` unspecified, for any other bytes.
bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text);
