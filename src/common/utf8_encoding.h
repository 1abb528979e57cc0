#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <functional>

// What encoding makes of line breaks.
enum class WrittenBreaks {
    AsStored, // every character as it is
    Lf,       // every CR LF becomes LF; a lone CR or LF stays
};

// Hands the text to `write` as UTF-8, piece by piece (each a few hundred
// kilobytes at most), so that no copy of the whole text is made. A lone
// surrogate, which has no UTF-8 form, is written as '?' as QString::toUtf8
// does. Stops and returns false as soon as `write` does.
bool writeUtf8Pieces(QStringView text, WrittenBreaks breaks, const std::function<bool(QByteArrayView)> &write);
