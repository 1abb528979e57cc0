#include "pipeline/pieces_output.h"

#include "common/side_thread.h"
#include "common/simd/kernels.h"

namespace lexiweave {

void writePiecesAhead(std::size_t count, const std::function<void(std::size_t, OutputPiece &)> &fill,
                      TextOutput &output)
{
    const OutputForm &form = output.form();
    // Other encodings (only for files replaced in place) are the output's to make.
    const bool utf8 = form.encoding == TextEncoding::Utf8;
    const bool lf = form.lineBreaks == LineBreakStyle::Lf;
    const auto make = [&](std::size_t k, OutputPiece &piece) {
        piece.utf8 = utf8;
        piece.lineBreak = lf ? QByteArrayView("\n") : QByteArrayView("\r\n");
        piece.units.resize(0);
        piece.bytes.resize(0);
        fill(k, piece);
        if (!utf8 || piece.units.isEmpty())
            return;
        // Three bytes a unit at most, and sixteen the encoder may store whole.
        const qsizetype had = piece.bytes.size();
        piece.bytes.resize(had + 3 * piece.units.size() + 16);
        const auto *const begin = reinterpret_cast<const char16_t *>(piece.units.constData());
        piece.bytes.resize(had + simd::kernels().encodeUtf8(begin, begin + piece.units.size(), piece.bytes.data() + had,
                                                            lf ? WrittenBreaks::Lf : WrittenBreaks::AsStored,
                                                            LoneSurrogates::ByteEscapes));
    };
    const auto use = [&](OutputPiece &piece) {
        if (utf8)
            output.writeEncoded(piece.bytes);
        else
            output.write(piece.units);
        return true;
    };
    // One maker a core: this thread mostly waits for the system to take the bytes.
    makeAheadInOrder<OutputPiece>(count, std::size_t(workThreads()), make, use);
}

} // namespace lexiweave
