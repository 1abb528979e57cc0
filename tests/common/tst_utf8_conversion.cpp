/*
 * Compares decodeUtf8 and writeUtf8Pieces with QStringDecoder and QString::toUtf8, which settle
 * what counts as well-formed and what text or bytes must come out. The _data functions supply
 * rows; the tests shift each row's text to different positions, work out the expectation with
 * qtDecoding, withCrLf, withLf or withLoneSurrogatesKept, and only then look at the routine's
 * result. Large texts go through compareWithQt, which decodes once from memory and once through a
 * read callback. What the tests share is m_kernelSet, filled by init() before a test row runs and
 * emptied by cleanup() after it.
 */
#include "common/utf8_decoding.h"
#include "common/utf8_encoding.h"
#include "support/kernel_sets.h"

#include <QStringDecoder>
#include <QTest>

#include <cstring>
#include <optional>
#include <set>

using namespace lexiweave;

// The one-pass UTF-8 routines against Qt's own decoder and encoder, every
// test with each set of kernels. The texts are put at every offset within a
// chunk of sixteen, after nothing and after é (where the blocks begin), so
// that each character meets the sixteen-at-a-time paths at every position.
class Utf8ConversionTest : public QObject
{
    Q_OBJECT

private slots:
    // Global rows make QTest repeat the tests once per row; init() fetches the row's value from
    // the column "kernels".
    void initTestCase_data() { addKernelSetRows(); }
    void init()
    {
        // QTest calls init() before each data row, not just once per test function, so a new
        // object is made for every combination of global row and data row.
        QFETCH_GLOBAL(int, kernels);
        m_kernelSet.emplace(kernels);
    }
    void cleanup() { m_kernelSet.reset(); }

    void decodesAsQtDoes_data();
    void decodesAsQtDoes();
    void decodesLargeTextsAsQtDoes_data();
    void decodesLargeTextsAsQtDoes();
    void decodesAcrossReadsAsQtDoes_data();
    void decodesAcrossReadsAsQtDoes();
    void aFailedReadFailsTheDecoding();
    void bytesThatChangeWhileReadAreRefused();
    void encodesAsQtDoes_data();
    void encodesAsQtDoes();
    void encodesAcrossPieces();
    void writingStopsWhenTheWriterFails();

private:
    // An optional because the object is built from a number known only in init() and has to end
    // with the test row, while the test class itself lives through the whole run.
    std::optional<KernelSetInUse> m_kernelSet;
};

// What Qt's strict decoder makes of the bytes, or nothing where it finds an error.
static std::optional<QString> qtDecoding(const QByteArray &bytes)
{
    // ConvertInitialBom keeps a leading byte-order mark as U+FEFF instead of dropping it.
    // Stateless makes a sequence cut at the end of the bytes an error; otherwise the decoder would
    // hold it back for a next call and report nothing.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // decode() hands back a proxy that does its work when it is converted to QString. The
    // variable's type therefore matters: with auto, hasError() would be asked before anything was
    // decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// The order of the three steps counts. CR LF is folded to LF first, so that the CR step cannot
// turn one break into two; the last step then meets nothing but LFs. "\r\r\n" becomes "\r\n", then
// "\n\n", then "\r\n\r\n": a lone CR and a CR LF, two breaks.
static QString withCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Only CR LF pairs change, and in one pass: a lone CR stays, and "\r\r\n" ends as "\r\n", not as
// "\n".
static QString withLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A plain function with the same signature as decodeByReads. decodeUtf8 is overloaded, so its own
// address could not stand in the list that compareWithQt loops over.
static bool decodeInMemory(const QByteArray &bytes, ReadBreaks breaks, QString &text)
{
    return decodeUtf8(bytes, breaks, text);
}

// Decodes the bytes as they would come from a file, a read at a time.
static bool decodeByReads(const QByteArray &bytes, ReadBreaks breaks, QString &text)
{
    // A request that reaches past the end fails as a whole instead of giving fewer bytes, so the
    // decoder passes only if it asks for exactly what is left in its last read.
    const ReadAt readAt = [&bytes](qint64 offset, char *into, qsizetype size) {
        if (offset + size > bytes.size())
            return false;
        std::memcpy(into, bytes.constData() + offset, size_t(size));
        return true;
    };
    return decodeUtf8(readAt, bytes.size(), breaks, text);
}

// Decodes the bytes in memory and by reads: both as Qt does.
static void compareWithQt(const QByteArray &bytes, ReadBreaks breaks)
{
    // The expectation is worked out once for both ways of decoding. Where Qt finds an error it
    // stays empty, and the line breaks are then not touched.
    std::optional<QString> expected = qtDecoding(bytes);
    if (expected && breaks == ReadBreaks::CrLf)
        expected = withCrLf(*expected);
    for (const auto decode : {&decodeInMemory, &decodeByReads}) {
        QString decoded;
        const bool wellFormed = decode(bytes, breaks, decoded);
        // A failing QCOMPARE leaves this helper only; the loops of the calling test go on, with
        // the test already marked as failed.
        QCOMPARE(wellFormed, expected.has_value());
        if (wellFormed)
            QVERIFY(decoded == *expected); // QCOMPARE would print megabytes
    }
}

void Utf8ConversionTest::decodesAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QByteArray("plain text without any break, long enough for two chunks");
    // Holds CR LF, lone CR, lone LF, LF CR and CR CR LF, so a CR is followed by an LF, by another
    // CR and by a letter.
    QTest::newRow("every break") << QByteArray("a\nb\r\nc\rd\n\re\r\r\n\n\rf\r");
    // The last character, F4 8F BF BF, is U+10FFFF, the highest code point there is; the row
    // "above U+10FFFF" has the next value, F4 90 80 80.
    QTest::newRow("two to four bytes") << QByteArray("caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF!");
    // U+FFFE, U+FFFF and U+10FFFE are noncharacters but well-formed UTF-8, so they must be
    // decoded, not refused. The mark is at the very start only with the empty start and offset 0;
    // elsewhere it is a character inside the text.
    QTest::newRow("mark and noncharacters") << QByteArray("\xEF\xBB\xBFx\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBE");
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL and controls") << QByteArray("a\0b\x7F\x01", 5);
    QTest::newRow("lone continuation") << QByteArray("ab\x80 cd");
    // Each overlong row spells a value that fits a shorter form: C0 AF is 0x2F, E0 9F BF is U+07FF
    // and F0 8F BF BF is U+FFFF.
    QTest::newRow("overlong two") << QByteArray("\xC0\xAF");
    QTest::newRow("overlong three") << QByteArray("\xE0\x9F\xBF");
    QTest::newRow("overlong four") << QByteArray("\xF0\x8F\xBF\xBF");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80");
    QTest::newRow("cut two at end") << QByteArray("abc\xC3");
    QTest::newRow("cut four at end") << QByteArray("abc\xF0\x9F\x98");
    // The literal is split because "a" is a hexadecimal digit and would be read as part of the
    // escape before it.
    QTest::newRow("cut by ASCII") << QByteArray("\xE6\x9D" "a");
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9\r\n");
    // Runs of ASCII and two-byte characters are taken sixteen bytes at a time.
    const QByteArray letters = QStringLiteral("crème brûlée São Straße Ελλάδα Москва naïve ÆØÅ Ärger").toUtf8();
    QTest::newRow("Latin, Greek and Cyrillic") << letters + letters;
    QTest::newRow("two-byte runs and breaks") << QStringLiteral("Ελλάδα\nМосква\r\nçà\rÿ\u07FF\u0080ĳ\n\n").toUtf8();
    QTest::newRow("two-byte run cut by a longer character") << QStringLiteral("Ελλάδα Μοσκβα 東京 ÆØÅ Ärger").toUtf8();
    // Each fault first: after é and the offset, it meets every place in a block.
    QTest::newRow("overlong in a block") << "\xC0\x80" + letters;
    QTest::newRow("lead without its byte in a block") << "\xCE " + letters;
    QTest::newRow("stray continuation in a block") << "\xBF" + letters;
    QTest::newRow("two leads in a block") << "\xCE\xCE\xB1" + letters;
    QTest::newRow("lead before a longer character") << "\xCE\xE6\x9D\xB1" + letters;
    QTest::newRow("lead before a break") << "\xCE\n" + letters;
    QTest::newRow("lead cut at the end of a run") << letters + "\xCE";
    // Three-byte characters end the blocks, and faults in them too.
    const QByteArray cjk = QStringLiteral("東京の空、ひらがな。한국어 ελληνικά ऄक ‘quoted’ €5\uFFFD\u0800\uD7FF\uE000\uFFFF").toUtf8();
    // The pattern ends with the edges of the three-byte range: U+0800 and U+FFFF are its first and
    // last characters, U+D7FF and U+E000 the neighbours of the surrogates. The next rows put
    // sequences from just outside those edges in front of it.
    QTest::newRow("three-byte runs") << cjk + cjk;
    QTest::newRow("three-byte runs and breaks") << QStringLiteral("東京\n大阪\r\n京都\r札幌\n\n").toUtf8() + cjk;
    QTest::newRow("overlong three in a block") << "\xE0\x9F\xBF" + cjk;
    QTest::newRow("surrogate in a block") << "\xED\xA0\x80" + cjk;
    // ED BF BF would be U+DFFF. Together with ED A0 80, U+D800, in the row before, this tries both
    // ends of the surrogate range.
    QTest::newRow("last surrogate in a block") << "\xED\xBF\xBF" + cjk;
    QTest::newRow("three-byte lead without its last byte") << "\xE6\x9D " + cjk;
    QTest::newRow("three-byte lead without both bytes") << "\xE6 " + cjk;
    QTest::newRow("continuation after three") << "\xE6\x9D\xB1\xB1" + cjk;
    QTest::newRow("two-byte lead inside three") << "\xE6\xCE\xB1" + cjk;
    QTest::newRow("three-byte lead before four") << "\xE6\x9D\xF0\x9F\x98\x80" + cjk;
    QTest::newRow("three-byte lead cut at the end") << cjk + "\xE6\x9D";
}

void Utf8ConversionTest::decodesAsQtDoes()
{
    QFETCH(QByteArray, bytes);
    // Two starts, sixteen offsets and two kinds of breaks make 64 decodings of each row.
    for (const QByteArray &start : {QByteArray(), QByteArray("\xC3\xA9")}) {
        for (int offset = 0; offset < 16; ++offset) {
            for (const ReadBreaks breaks : {ReadBreaks::AsStored, ReadBreaks::CrLf}) {
                const QByteArray placed = start + QByteArray(offset, 'x') + bytes + QByteArray(16, 'y');
                std::optional<QString> expected = qtDecoding(placed);
                if (expected && breaks == ReadBreaks::CrLf)
                    expected = withCrLf(*expected);
                // The string starts with text of its own, so a decoding that added to it instead
                // of replacing it would show. After a refusal its content is not compared.
                QString decoded = QStringLiteral("left alone");
                const bool wellFormed = decodeUtf8(placed, breaks, decoded);
                QCOMPARE(wellFormed, expected.has_value());
                if (wellFormed)
                    QCOMPARE(decoded, *expected);
            }
        }
    }
}

void Utf8ConversionTest::decodesLargeTextsAsQtDoes_data()
{
    // Large texts are decoded in two halves side by side: repeated to over a
    // megabyte at a few lengths, the pattern meets the cut at every place.
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("oddOne"); // once, right in the middle
    QTest::newRow("mixed") << QByteArray("ab\r\ncd\n\xC3\xA9\xE6\x9D\xB1\r\xF0\x9F\x98\x80 x\n\n") << QByteArray();
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QByteArray("a");
    QTest::newRow("lone CR and LF") << QByteArray("\r\r\nq\n\r") << QByteArray("a");
    // The cut at `half` also goes through characters. 524288 leaves a remainder of 2 when divided
    // by 3, so with extra 0 the first half ends in E6 9D and Qt refuses the text; with extra 1, 4
    // and 7 the characters are whole and the text must decode.
    QTest::newRow("no ASCII at all") << QByteArray("\xE6\x9D\xB1") << QByteArray();
    QTest::newRow("four-byte characters") << QByteArray("\xF0\x9F\x98\x80\xF0\x9F\x98\x81z") << QByteArray();
    QTest::newRow("wrong byte in the middle") << QByteArray("abc \xC3\xA9 ") << QByteArray("\xFF");
    QTest::newRow("cut sequence in the middle") << QByteArray("abc \xC3\xA9 ") << QByteArray("\xE6\x9D x");
    QTest::newRow("only four-byte leads") << QByteArray("\xF0 ") << QByteArray();
}

void Utf8ConversionTest::decodesLargeTextsAsQtDoes()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, oddOne);
    for (int extra = 0; extra < 8; ++extra) {
        const qsizetype half = (1 << 19) + extra;
        QByteArray bytes = pattern.repeated(half / pattern.size() + 1).left(half);
        // The right side still holds the first half alone, which gives half, odd one, half. With
        // extra 0 and an odd one of one byte that is 524288 + 1 + 524288 bytes, the odd one
        // exactly in the middle.
        bytes += oddOne + bytes;
        for (const ReadBreaks breaks : {ReadBreaks::AsStored, ReadBreaks::CrLf})
            compareWithQt(bytes, breaks);
    }
}

void Utf8ConversionTest::decodesAcrossReadsAsQtDoes_data()
{
    decodesLargeTextsAsQtDoes_data();
}

void Utf8ConversionTest::decodesAcrossReadsAsQtDoes()
{
    // A file is read 256 KiB at a time: each place of the pattern and of the
    // odd one meets the end of the first read once.
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, oddOne);
    constexpr qsizetype firstRead = 256 << 10;
    // The first read ends `shift` bytes after the end of `before`. For the row "wrong byte in the
    // middle", shift 0 makes FF the first byte after that read and shift 1 makes it the read's
    // last byte; shifts 2 to 8 move the end through the seven bytes of the pattern behind it.
    for (qsizetype shift = 0; shift <= oddOne.size() + pattern.size(); ++shift) {
        const QByteArray before = pattern.repeated(firstRead / pattern.size() + 1).left(firstRead - shift);
        const QByteArray bytes = before + oddOne + pattern.repeated(64);
        for (const ReadBreaks breaks : {ReadBreaks::AsStored, ReadBreaks::CrLf})
            compareWithQt(bytes, breaks);
    }
}

void Utf8ConversionTest::aFailedReadFailsTheDecoding()
{
    for (const qsizetype size : {qsizetype(1000), qsizetype(3 << 20)}) {
        const QByteArray bytes(size, 'a');
        // The first byte, one a quarter of the way in and the last byte fail in turn. Any read
        // whose range covers the byte fails, so the result must be false whichever way the decoder
        // divides the size into reads.
        for (qsizetype failingAt : {qsizetype(0), size / 4, size - 1}) {
            const ReadAt readAt = [&](qint64 offset, char *into, qsizetype length) {
                if (offset <= failingAt && failingAt < offset + length)
                    return false;
                std::memcpy(into, bytes.constData() + offset, size_t(length));
                return true;
            };
            QString text;
            QVERIFY(!decodeUtf8(readAt, size, ReadBreaks::AsStored, text));
        }
    }
}

void Utf8ConversionTest::bytesThatChangeWhileReadAreRefused()
{
    // The first half is read twice, to count its units and to decode it: a
    // file that turns from letters into line breaks meanwhile must not make
    // it write past its own units.
    constexpr qsizetype size = 2 << 20;
    std::set<qint64> offsetsRead;
    const ReadAt readAt = [&](qint64 offset, char *into, qsizetype length) {
        // insert() reports false for an offset it already holds, which marks the second read
        // there. This relies on both passes asking for the same offsets.
        const bool again = !offsetsRead.insert(offset).second;
        std::memset(into, again && offset < size / 2 ? '\n' : 'a', size_t(length));
        return true;
    };
    QString text;
    // CrLf is what makes the change matter: a letter gives one unit, a lone LF two. The first
    // half's 1048576 bytes are counted as 1048576 units but would decode to 2097152.
    QVERIFY(!decodeUtf8(readAt, size, ReadBreaks::CrLf, text));
}

void Utf8ConversionTest::encodesAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("plain text without any break, long enough for two chunks");
    QTest::newRow("every break") << QStringLiteral("a\nb\r\nc\rd\n\re\r\r\n\n\rf\r");
    QTest::newRow("two to four bytes") << QStringLiteral("café 東京 😀 ÿ\u0080\u07FF\u0800\uFFFF");
    // Only D800 DC01 is a pair. The first D800 has a letter behind it, DC00 a letter before it,
    // DBFF is followed by another high surrogate, and DFFF comes after a pair that is already
    // complete.
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + u'a' + QChar(0xDC00) + QChar(0xDBFF)
            + QChar(0xD800) + QChar(0xDC01) + QChar(0xDFFF);
    QTest::newRow("high surrogate last") << QStringLiteral("ab") + QChar(0xD83D);
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("\r\n") + QChar(0);
    QTest::newRow("Latin, Greek and Cyrillic")
        << QStringLiteral("crème brûlée São Straße Ελλάδα Москва naïve ÆØÅ Ärger ÿ\u0080\u07FF ok");
    QTest::newRow("two-byte runs and breaks") << QStringLiteral("Ελλάδα\r\nМосква\rçà\nÿ\u07FF\u0080ĳ\r\n\r\nΜοσκβα 東京 Ärger");
}

// Each lone surrogate in its own three-byte form, everything else as Qt writes it.
static QByteArray withLoneSurrogatesKept(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // The bound is checked before the next unit is read, so a high surrogate at the very end
        // counts as lone.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += text.sliced(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            // Surrogates run from D800 to DFFF, so their top four bits are always 0xD and the
            // first byte is always ED. D800 becomes ED A0 80 and DFFF becomes ED BF BF.
            bytes += char(0xED);
            bytes += char(0x80 | (unit >> 6 & 0x3F));
            bytes += char(0x80 | (unit & 0x3F));
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}

void Utf8ConversionTest::encodesAsQtDoes()
{
    QFETCH(QString, text);
    for (const QString &start : {QString(), QStringLiteral("é")}) {
        for (int offset = 0; offset < 16; ++offset) {
            const QString placed = start + QString(offset, u'x') + text + QString(16, u'y');
            for (const WrittenBreaks breaks : {WrittenBreaks::AsStored, WrittenBreaks::Lf}) {
                QByteArray written;
                // The writer returns true to ask for more. Pieces are joined in the order they
                // arrive, so a piece handed over out of turn would make the comparison fail.
                QVERIFY(writeUtf8Pieces(placed, breaks, [&written](QByteArrayView piece) {
                    written.append(piece);
                    return true;
                }));
                QCOMPARE(written, (breaks == WrittenBreaks::Lf ? withLf(placed) : placed).toUtf8());
            }
            // Without the last argument lone surrogates must come out as toUtf8() writes them;
            // with ThreeBytes they keep their value, for which Qt offers no reference, hence the
            // helper.
            QByteArray kept;
            QVERIFY(writeUtf8Pieces(
                placed, WrittenBreaks::AsStored,
                [&kept](QByteArrayView piece) {
                    kept.append(piece);
                    return true;
                },
                LoneSurrogates::ThreeBytes));
            QCOMPARE(kept, withLoneSurrogatesKept(placed));
        }
    }
}

void Utf8ConversionTest::encodesAcrossPieces()
{
    // Many pieces' worth (large texts are encoded on two threads), with a
    // surrogate pair and a CR LF at every position, so that some straddle the
    // end of a piece.
    QString text;
    // Each round adds 7 units and then 0 to 6 more, so the pair and the CR LF drift against any
    // fixed piece length. The whole comes to just under six million units.
    for (int i = 0; i < 600000; ++i)
        text += QStringLiteral("ab😀\r\né") + QString(i % 7, u'z');
    for (const WrittenBreaks breaks : {WrittenBreaks::AsStored, WrittenBreaks::Lf}) {
        QByteArray written;
        qsizetype largestPiece = 0;
        QVERIFY(writeUtf8Pieces(text, breaks, [&](QByteArrayView piece) {
            written.append(piece);
            largestPiece = qMax(largestPiece, piece.size());
            return true;
        }));
        QCOMPARE(written, (breaks == WrittenBreaks::Lf ? withLf(text) : text).toUtf8());
        // Shows that the text really came in pieces: a writer given everything at once, or one
        // whole half, would fail here.
        QVERIFY(largestPiece < written.size() / 2);
    }
}

void Utf8ConversionTest::writingStopsWhenTheWriterFails()
{
    const QString text(2'000'000, u'a');
    int calls = 0;
    QVERIFY(!writeUtf8Pieces(text, WrittenBreaks::AsStored, [&calls](QByteArrayView) {
        ++calls;
        return false;
    }));
    // Exactly one call: the writer was reached, and its first false ended the writing with no
    // further piece offered.
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(Utf8ConversionTest)
#include "tst_utf8_conversion.moc"
