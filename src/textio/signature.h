#pragma once

#include <QString>
#include <QStringView>

namespace lexiweave {

// A leading byte-order mark is its encoding's signature, not text (the
// window keeps it as a character; --exact does too): takes it off the text
// of a FILE's start, and says whether there was one.
inline bool takeSignature(QString &text)
{
    if (!text.startsWith(QChar::ByteOrderMark))
        return false;
    text.remove(0, 1);
    return true;
}

// A FILE's start of the mark alone: no text at all, not an empty line.
inline bool isSignatureAlone(QStringView text)
{
    return text.size() == 1 && text.front() == QChar::ByteOrderMark;
}

} // namespace lexiweave
