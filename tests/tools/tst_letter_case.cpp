/*
 * Calls upperCase and lowerCase directly, without running a tool. One test maps each code point by
 * itself and takes QString's toUpper and toLower as the reference. The table-driven test has
 * results written out by hand for what a lone character cannot show: a sigma whose small form
 * depends on its neighbours, and texts long enough to be mapped in pieces.
 */
#include "tools/letter_case.h"

#include <QTest>

using namespace lexiweave;

// The case mapping behind the letter case tool, against Qt's own mapping.
class LetterCaseTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCodePointMapsAsQtMapsIt();
    void mapping_data();
    void mapping();
};

static QString codePoint(char32_t c)
{
    // Below U+10000 the single unit is built directly, which keeps a lone surrogate as it is. From
    // U+10000 on, fromUcs4 makes the two-unit pair.
    return QChar::requiresSurrogates(c) ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c)));
}

// Alone, no character is at the end of a word after a cased letter, so
// every code point (lone surrogates included) must map as Qt maps it.
void LetterCaseTest::everyCodePointMapsAsQtMapsIt()
{
    // Differences are collected and compared once after the loop. A QCOMPARE inside it would leave
    // the test at the first one, with the later code points untried.
    QStringList differences;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QString text = codePoint(c);
        const QString upper = upperCase(text);
        const QString lower = lowerCase(text);
        if (upper != text.toUpper())
            differences << QStringLiteral("U+%1 upper %2 (Qt %3)").arg(qulonglong(c), 4, 16, QChar(u'0')).arg(upper, text.toUpper());
        if (lower != text.toLower())
            differences << QStringLiteral("U+%1 lower %2 (Qt %3)").arg(qulonglong(c), 4, 16, QChar(u'0')).arg(lower, text.toLower());
    }
    QCOMPARE(differences, QStringList());
}

void LetterCaseTest::mapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    // The capital sigma stays in the upper column and becomes ς in the lower one, because it
    // follows a letter and ends the word.
    QTest::newRow("final sigma") << QString::fromUtf8("ΟΔΟΣ") << QString::fromUtf8("ΟΔΟΣ") << QString::fromUtf8("οδος");
    QTest::newRow("final sigma before a full stop") << QString::fromUtf8("ΟΔΟΣ.") << QString::fromUtf8("ΟΔΟΣ.")
                                                    << QString::fromUtf8("οδος.");
    QTest::newRow("final sigma before CR LF") << QString::fromUtf8("ΟΔΟΣ\r\nΑ") << QString::fromUtf8("ΟΔΟΣ\r\nΑ")
                                              << QString::fromUtf8("οδος\r\nα");
    QTest::newRow("sigma inside a word") << QString::fromUtf8("ΑΣΑ") << QString::fromUtf8("ΑΣΑ") << QString::fromUtf8("ασα");
    QTest::newRow("sigma alone") << QString::fromUtf8("Σ") << QString::fromUtf8("Σ") << QString::fromUtf8("σ");
    // The apostrophe does not end the word: the letter after it still counts, so this sigma is not
    // final and becomes σ.
    QTest::newRow("sigma before an apostrophe and a letter")
        << QString::fromUtf8("ΑΣ'Α") << QString::fromUtf8("ΑΣ'Α") << QString::fromUtf8("ασ'α");
    QTest::newRow("small sigmas unchanged") << QString::fromUtf8("ος") << QString::fromUtf8("ΟΣ") << QString::fromUtf8("ος");
    QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "STRASSE" << QString::fromUtf8("straße");
    // Both characters grow in upper case, from two units to four, and are already in lower case.
    QTest::newRow("ligature and n with apostrophe") << QString::fromUtf8("ﬁŉ") << QString::fromUtf8("FIʼN")
                                                    << QString::fromUtf8("ﬁŉ");
    QTest::newRow("dotted capital I") << QString::fromUtf8("İ") << QString::fromUtf8("İ") << QString::fromUtf8("i\u0307");
    QTest::newRow("pair outside the BMP") << QString::fromUtf8("𐐨𐐀") << QString::fromUtf8("𐐀𐐀") << QString::fromUtf8("𐐨𐐨");
    // The letter in the middle keeps the two halves apart; side by side they would be a valid
    // pair.
    QTest::newRow("lone surrogates kept") << QString(QChar(0xD800)) + "a" + QChar(0xDC00)
                                          << QString(QChar(0xD800)) + "A" + QChar(0xDC00)
                                          << QString(QChar(0xD800)) + "a" + QChar(0xDC00);
    // A null and an empty QString compare equal, so either result passes.
    QTest::newRow("empty") << QString() << QString() << QString();

    // Long texts are mapped in pieces: no piece boundary may change a sigma,
    // split a pair or lose a character that grows.
    QTest::newRow("words ending in sigma across pieces") << QString::fromUtf8("ΟΔΟΣ ").repeated(40'000)
                                                         << QString::fromUtf8("ΟΔΟΣ ").repeated(40'000)
                                                         << QString::fromUtf8("οδος ").repeated(40'000);
    // All 140,000 letters are one word, so only the last sigma is final. A piece that took its own
    // end for the end of the word would put a ς in the middle.
    QTest::newRow("sigmas in one long word") << QString::fromUtf8("ΑΣ").repeated(70'000)
                                             << QString::fromUtf8("ΑΣ").repeated(70'000)
                                             << QString::fromUtf8("ασ").repeated(69'999) + QString::fromUtf8("ας");
    // The sigma is final only because of the letters before it, which may have been mapped in an
    // earlier piece.
    QTest::newRow("one long word, sigma at its end") << QString(200'000, u'A') + QString::fromUtf8("Σ")
                                                     << QString(200'000, u'A') + QString::fromUtf8("Σ")
                                                     << QString(200'000, u'a') + QString::fromUtf8("ς");
    // A repeat is three units long, so pairs start at units 1, 4, 7 and so on, at odd and even
    // places. With pairs alone, a piece of even length could not split one.
    QTest::newRow("pairs across pieces") << QString::fromUtf8("x𐐨").repeated(50'000) << QString::fromUtf8("X𐐀").repeated(50'000)
                                         << QString::fromUtf8("x𐐨").repeated(50'000);
    // Each repeat grows from 8 units to 9, so the result is 100,000 units longer than the text.
    QTest::newRow("sharp s on every line") << QString::fromUtf8("Straße\r\n").repeated(100'000)
                                           << QString::fromUtf8("STRASSE\r\n").repeated(100'000)
                                           << QString::fromUtf8("straße\r\n").repeated(100'000);
}

void LetterCaseTest::mapping()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, lower);

    QVERIFY(upperCase(text) == upper); // QCOMPARE would print long texts
    QVERIFY(lowerCase(text) == lower);
}

QTEST_GUILESS_MAIN(LetterCaseTest)
#include "tst_letter_case.moc"
