#include "support/cli_runner.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lexiweave;

// The command line takes accents off in its own process with the converter's
// routine; --exact hands the text to the converter program as the window
// does. Both must give the same text.
class CliAccentsTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheConverterProgram_data();
    void sameAsTheConverterProgram();
};

// Texts without a final line break or byte-order mark, so that the Unix view
// differs from the window's only by the break after the result.
void CliAccentsTest::sameAsTheConverterProgram_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("notice");

    QTest::newRow("sentence") << QStringLiteral("Crème brûlée à São Paulo, Łódź, Øresund, Ærø").toUtf8() << QByteArray();
    QTest::newRow("stroked, ligatures, sharp s") << QStringLiteral("øØłŁđĐħĦŧŦ ǿ æÆœŒßẞﬁ Ð ð þ").toUtf8() << QByteArray();
    QTest::newRow("stacked and decomposed accents") << QStringLiteral("ǖ ṩ Ǻ ệ Ắ e\u0301 a\u0300\u0323 \u0301x").toUtf8() << QByteArray();
    QTest::newRow("other scripts") << QStringLiteral("Tiếng Việt, Ελληνικά ά ΐ Ώ, й ё, Å, שָׁלוֹם, สวัสดี, नमस्ते").toUtf8() << QByteArray();
    QTest::newRow("no normalising, Hangul, emoji") << QStringLiteral("\uF900 \u1100\u1161 \u212A 가\u0301 😀👍🏽 1️⃣").toUtf8() << QByteArray();
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001109A\U0001D15E a\u0301\U0001D16D\U0001D165").toUtf8() << QByteArray();
    QTest::newRow("line breaks, tabs, NUL") << QByteArray("\xC3\xA9\r\n\xC3\xA8\r\xC3\xAA\n\t\0x", 13) << QByteArray();
    // UTF-8 has no form for them: U+FFFD, as the program writes, said once.
    QTest::newRow("UTF-16 with lone surrogates")
        << QByteArray("\xFF\xFE\xE9\x00\x00\xD8\x78\x00\x00\xDC", 10)
        << QByteArray("lexiweave-cli: standard output: 2 lone surrogates (halves of UTF-16 pairs) written as U+FFFD\n");

    // Random texts from the characters the converter treats in their own ways.
    const QList<char32_t> pool{u'a', u'E', u' ', u'\r', u'\n', u'\t', 0xE9, 0xC5, 0x1EC7, 0x0301, 0x0323, 0x0308,
                               0x0390, 0x0439, 0xF8, 0x142, 0xDF, 0xFB01, 0xAC00, 0x65E5, 0x1F600, 0x1F3FD,
                               0xFE0F, 0x05B8, 0x0E31, 0x093F, 0x1D165, 0x1D16D, 0x212A, 0xFFFD};
    QRandomGenerator random(20261217);
    for (int row = 0; row < 100; ++row) {
        QString text;
        const int length = random.bounded(1, 60);
        for (int i = 0; i < length; ++i) {
            const char32_t code = pool[random.bounded(int(pool.size()))];
            text.append(QString::fromUcs4(&code, 1));
        }
        text.append(u'.'); // never empty, never ending in a break
        QTest::addRow("random %d", row) << text.toUtf8() << QByteArray();
    }
}

void CliAccentsTest::sameAsTheConverterProgram()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, notice);

    const CliRun program = runCli({QStringLiteral("remove-accents"), QStringLiteral("--exact")}, input);
    const CliRun inProcess = runCli({QStringLiteral("remove-accents")}, input);
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(inProcess.exitCode, 0);
    QCOMPARE(inProcess.err, notice);
    QByteArray expected = program.out;
    if (input.startsWith("\xFF\xFE"))
        expected.remove(0, 3); // the window keeps the mark as a character; here it is a signature
    // The Unix view adds a break after the result, in the style of the input's first.
    const qsizetype cr = input.indexOf('\r'), lf = input.indexOf('\n');
    expected += cr >= 0 && (lf < 0 || cr < lf) ? "\r\n" : "\n";
    QCOMPARE(inProcess.out, expected);
}

QTEST_GUILESS_MAIN(CliAccentsTest)
#include "tst_cli_accents.moc"
