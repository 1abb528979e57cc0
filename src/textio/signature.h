#pragma once

#include <QByteArrayView>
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

// Whether a FILE's first bytes are the start of a byte-order mark (UTF-16
// either way, UTF-8) and no more: a stream's may come one at a time.
inline bool startsASignature(QByteArrayView bytes)
{
    for (const QByteArrayView mark : {QByteArrayView("\xFF\xFE"), QByteArrayView("\xFE\xFF"),
                                      QByteArrayView("\xEF\xBB\xBF")}) {
        if (bytes.size() < mark.size() && mark.startsWith(bytes))
            return true;
    }
    return false;
}

} // namespace lexiweave
