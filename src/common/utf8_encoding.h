#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <functional>

namespace lexiweave {

// What encoding makes of line breaks.
enum class WrittenBreaks {
    AsStored, // every character as it is
    Lf,       // every CR LF becomes LF; a lone CR or LF stays
};

// What encoding makes of a lone surrogate, which has no UTF-8 form.
enum class LoneSurrogates {
    QuestionMark, // '?', as QString::toUtf8 writes it: files
    ThreeBytes,   // its own three-byte form (ED A0..BF xx), which the input boxes keep
    // U+DC80..U+DCFF as the byte it stands for (how the command line reads
    // a byte that is not UTF-8: byteEscape), any other as U+FFFD, counted
    // by replacedLoneSurrogates.
    ByteEscapes,
};

// The lone surrogates written as U+FFFD so far by this process, on any thread.
qint64 replacedLoneSurrogates();

// The kernels' ByteEscapes form of a lone surrogate: one byte, or U+FFFD.
void encodeLoneSurrogate(char16_t unit, char *&out);

// Hands the text to `write` as UTF-8, piece by piece (each a few hundred
// kilobytes at most), so that no copy of the whole text is made. Stops and
// returns false as soon as `write` does.
bool writeUtf8Pieces(QStringView text, WrittenBreaks breaks, const std::function<bool(QByteArrayView)> &write,
                     LoneSurrogates lone = LoneSurrogates::QuestionMark);

} // namespace lexiweave
