#include "pipeline/pieces_output.h"

#include "common/side_thread.h"
#include "common/simd/kernels.h"

#include <QByteArray>

namespace lexiweave {

namespace {

struct Piece
{
    QString units;
    QByteArray bytes; // UTF-8 output: the units encoded
};

} // namespace

void writePiecesAhead(std::size_t count, const std::function<void(std::size_t, QString &)> &fill, TextOutput &output)
{
    const OutputForm &form = output.form();
    // Other encodings (only for files replaced in place) are the output's to make.
    const bool utf8 = form.encoding == TextEncoding::Utf8;
    const WrittenBreaks breaks = form.lineBreaks == LineBreakStyle::Lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored;
    const auto make = [&](std::size_t k, Piece &piece) {
        piece.units.resize(0);
        fill(k, piece.units);
        if (!utf8)
            return;
        // Three bytes a unit at most, and sixteen the encoder may store whole.
        piece.bytes.resize(3 * piece.units.size() + 16);
        const auto *const begin = reinterpret_cast<const char16_t *>(piece.units.constData());
        piece.bytes.resize(simd::kernels().encodeUtf8(begin, begin + piece.units.size(), piece.bytes.data(), breaks,
                                                      LoneSurrogates::QuestionMark));
    };
    const auto use = [&](Piece &piece) {
        if (utf8)
            output.writeEncoded(piece.bytes);
        else
            output.write(piece.units);
        return true;
    };
    makeAheadInOrder<Piece>(count, std::size_t(qMax(workThreads() - 1, 1)), make, use);
}

} // namespace lexiweave
