#include "common/simd/kernels.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace lexiweave;

// The choice of the set of kernels, and every set against the plain one on
// random bytes and units made of what ends or changes their runs.
class SimdKernelsTest : public QObject
{
    Q_OBJECT

private slots:
    void environmentChoosesTheSet(); // first: no kernel has been used yet
    void setsByName();
    void everySetAgreesWithPlain_data();
    void everySetAgreesWithPlain();
    void checkingAgreesWithDecoding_data();
    void checkingAgreesWithDecoding();
};

static const simd::Kernels &plainSet()
{
    return *simd::availableKernels().front();
}

static const simd::Kernels &bestSet()
{
    return *simd::availableKernels().back();
}

void SimdKernelsTest::environmentChoosesTheSet()
{
    qputenv("LEXIWEAVE_SIMD", "plain");
    QCOMPARE(&simd::kernels(), &plainSet());
    // Read once: a later change of the environment changes nothing.
    qputenv("LEXIWEAVE_SIMD", bestSet().name);
    QCOMPARE(&simd::kernels(), &plainSet());
}

void SimdKernelsTest::setsByName()
{
    QCOMPARE(QByteArray(plainSet().name), "plain");
    for (const simd::Kernels *set : simd::availableKernels()) {
        QCOMPARE(&simd::kernelsNamed(set->name), set);
        QCOMPARE(&simd::kernelsNamed(QByteArray(set->name).toUpper()), set);
    }
    QCOMPARE(&simd::kernelsNamed(""), &bestSet());
    QCOMPARE(&simd::kernelsNamed("avx-1024"), &bestSet());
}

// Whether the plain set decodes the bytes: the rules the check must keep.
static bool decodes(const uchar *begin, const uchar *end, const simd::Kernels &kernels = plainSet())
{
    std::vector<char16_t> units(size_t(end - begin));
    simd::Utf8Decoding decoding{begin, end, units.data(), units.data() + units.size()};
    return kernels.decodeUtf8(decoding, ReadBreaks::AsStored);
}

void SimdKernelsTest::everySetAgreesWithPlain_data()
{
    QTest::addColumn<int>("set");
    const std::span<const simd::Kernels *const> sets = simd::availableKernels();
    for (int set = 1; set < int(sets.size()); ++set)
        QTest::newRow(sets[size_t(set)]->name) << set;
    if (sets.size() == 1)
        QSKIP("this build or processor has the plain set alone");
}

// Pieces drawn at random, mostly one kind at a time, so that runs of every
// length meet every place in a vector.
template <typename Unit>
static std::vector<Unit> randomRuns(QRandomGenerator &random, const std::vector<std::vector<Unit>> &pieces, int size)
{
    std::vector<Unit> drawn;
    const std::vector<Unit> *piece = &pieces.front();
    while (int(drawn.size()) < size) {
        if (random.bounded(4) == 0)
            piece = &pieces[random.bounded(quint32(pieces.size()))];
        drawn.insert(drawn.end(), piece->begin(), piece->end());
    }
    drawn.resize(size_t(size));
    return drawn;
}

// Bytes: ASCII, line breaks, characters of two, three (the first and last
// of their range, and around the surrogates) and four bytes; then the faults
// that end a block.
static const std::vector<std::vector<uchar>> wellFormedBytePieces = {
    {'a'}, {'b', 'c'}, {'\r', '\n'}, {'\n'}, {'\r'}, {0xC3, 0xA9}, {0xCE, 0xB1}, {0xDF, 0xBF},
    {0xE6, 0x9D, 0xB1}, {0xE0, 0xA0, 0x80}, {0xED, 0x9F, 0xBF}, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF},
    {0xF0, 0x9F, 0x98, 0x80},
};
static const std::vector<std::vector<uchar>> bytePieces = [] {
    std::vector<std::vector<uchar>> pieces = wellFormedBytePieces;
    pieces.insert(pieces.end(), {{0x80}, {0xC0, 0xAF}, {0xC3}, {0xE0, 0x9F, 0xBF}, {0xED, 0xA0, 0x80},
                                 {0xE6, 0x9D, 'a'}, {0xF4, 0x90, 0x80, 0x80}, {0xFF}});
    return pieces;
}();

// Units: ASCII, line breaks, two- and three-byte units, pairs and lone halves.
static const std::vector<std::vector<char16_t>> unitPieces = {
    {u'a'}, {u'b', u'c'}, {u'\r', u'\n'}, {u'\n'}, {u'\r'}, {0xE9}, {0x3B1}, {0x7FF},
    {0x800}, {0x6771}, {0xFFFF}, {0xD83D, 0xDE00}, {0xD83D}, {0xDE00},
};

void SimdKernelsTest::everySetAgreesWithPlain()
{
    QFETCH(int, set);
    const simd::Kernels &fast = *simd::availableKernels()[size_t(set)];
    const simd::Kernels &plain = plainSet();
    QRandomGenerator random(5);
    for (int round = 0; round < 3000; ++round) {
        const int size = int(random.bounded(round % 10 == 0 ? 600 : 70));
        const QByteArray name = QByteArray::number(round);

        // Faults end the decoding early: text without them decodes whole.
        const std::vector<uchar> bytes = randomRuns(random, bytePieces, size);
        const std::vector<uchar> faultless = randomRuns(random, wellFormedBytePieces, size);
        for (const std::vector<uchar> *text : {&bytes, &faultless}) {
            const uchar *const begin = text->data();
            const uchar *const end = begin + text->size();
            for (const ReadBreaks breaks : {ReadBreaks::AsStored, ReadBreaks::CrLf}) {
                QVERIFY2(fast.utf16Length(begin, end, breaks) == plain.utf16Length(begin, end, breaks), name);
                // Room for every unit, or one unit short; never a unit more, so
                // that a write past the room fails the sanitizer build.
                const qsizetype units = plain.utf16Length(begin, end, breaks);
                for (const qsizetype room : {units, qMax(units - 1, 0)}) {
                    std::vector<char16_t> fastUnits(static_cast<size_t>(room));
                    std::vector<char16_t> plainUnits(static_cast<size_t>(room));
                    simd::Utf8Decoding fastDecoding{begin, end, fastUnits.data(), fastUnits.data() + room};
                    simd::Utf8Decoding plainDecoding{begin, end, plainUnits.data(), plainUnits.data() + room};
                    const bool wellFormed = plain.decodeUtf8(plainDecoding, breaks);
                    QVERIFY2(fast.decodeUtf8(fastDecoding, breaks) == wellFormed, name);
                    if (wellFormed) {
                        QVERIFY2(fastDecoding.out == fastUnits.data() + (plainDecoding.out - plainUnits.data()), name);
                        QVERIFY2(std::equal(plainUnits.data(), plainDecoding.out, fastUnits.data()), name);
                    }
                }
            }

            QVERIFY2(fast.isUtf8(begin, end) == decodes(begin, end), name);
        }

        const std::vector<char16_t> units = randomRuns(random, unitPieces, size);
        const char16_t *const first = units.data();
        const char16_t *const last = first + units.size();
        for (const WrittenBreaks breaks : {WrittenBreaks::AsStored, WrittenBreaks::Lf}) {
            for (const LoneSurrogates lone : {LoneSurrogates::QuestionMark, LoneSurrogates::ThreeBytes}) {
                std::vector<char> fastBytes(3 * units.size() + 16);
                std::vector<char> plainBytes(3 * units.size() + 16);
                const qsizetype made = plain.encodeUtf8(first, last, plainBytes.data(), breaks, lone);
                QVERIFY2(fast.encodeUtf8(first, last, fastBytes.data(), breaks, lone) == made, name);
                QVERIFY2(std::equal(plainBytes.data(), plainBytes.data() + made, fastBytes.data()), name);
            }
        }
        QVERIFY2(fast.crLfPairs(first, last) == plain.crLfPairs(first, last), name);
        // Room for exactly the units, so that a write past it fails the sanitizer build.
        std::vector<char16_t> fastKept(units.size()), plainKept(units.size());
        const qsizetype kept = plain.withoutCrLfPairs(first, last, plainKept.data()) - plainKept.data();
        QVERIFY2(fast.withoutCrLfPairs(first, last, fastKept.data()) - fastKept.data() == kept, name);
        QVERIFY2(std::equal(plainKept.data(), plainKept.data() + kept, fastKept.data()), name);
        for (const char16_t *from = first; from <= last; from += 1 + random.bounded(8)) {
            QVERIFY2(fast.firstCrOrSurrogate(from, last) == plain.firstCrOrSurrogate(from, last), name);
            for (const char16_t unit : {u'\r', u'b', char16_t(0xDE00)}) {
                QVERIFY2(fast.firstUnit(from, last, unit) == plain.firstUnit(from, last, unit), name);
                QVERIFY2(fast.unitMarks(from, last, unit) == plain.unitMarks(from, last, unit), name);
            }
        }
    }
}

void SimdKernelsTest::checkingAgreesWithDecoding_data()
{
    QTest::addColumn<int>("set");
    const std::span<const simd::Kernels *const> sets = simd::availableKernels();
    for (int set = 0; set < int(sets.size()); ++set)
        QTest::newRow(sets[size_t(set)]->name) << set;
}

// Every first byte beyond ASCII with every byte after it, and after those
// ASCII or continuations enough for a character of up to four bytes, at each
// place in a vector and across two: the check and the set's decoding find
// exactly the faults the plain decoding finds.
void SimdKernelsTest::checkingAgreesWithDecoding()
{
    QFETCH(int, set);
    const simd::Kernels &kernels = *simd::availableKernels()[size_t(set)];
    const std::vector<std::vector<uchar>> continuations = {{}, {0x80}, {0xBF, 0x80}};
    std::vector<uchar> bytes(160);
    for (int first = 0x80; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (const std::vector<uchar> &rest : continuations) {
                for (const qsizetype at : {0, 5, 12, 13, 14, 15, 16, 30, 31, 44, 62, 63, 64, 126, 127, 128}) {
                    std::fill(bytes.begin(), bytes.end(), uchar('x'));
                    std::vector<uchar> sequence{uchar(first), uchar(second)};
                    sequence.insert(sequence.end(), rest.begin(), rest.end());
                    sequence.resize(qMin(sequence.size(), bytes.size() - size_t(at)));
                    std::copy(sequence.begin(), sequence.end(), bytes.begin() + at);
                    const uchar *const begin = bytes.data();
                    const uchar *const end = begin + bytes.size();
                    const bool wellFormed = decodes(begin, end);
                    if (kernels.isUtf8(begin, end) != wellFormed || decodes(begin, end, kernels) != wellFormed)
                        QFAIL(qPrintable(QStringLiteral("%1 %2 and %3 more at %4")
                                             .arg(first, 0, 16).arg(second, 0, 16).arg(rest.size()).arg(at)));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(SimdKernelsTest)
#include "tst_simd_kernels.moc"
