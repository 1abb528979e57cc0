/*
 * Checks convertToWholeNumber from both sides: one table pairs texts with the int each must yield,
 * the other pairs texts with the start of the description that the thrown Failure must carry. Qt
 * Test fills the table in the slot ending in _data, then runs the slot of the same name once per
 * row, so the column names and types must match the QFETCH lines.
 */
#include "common/failure.h"
#include "tools/number_conversion.h"

#include <QTest>

using namespace lexiweave;

// The one conversion behind the count and the column position.
class NumberConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void NumberConversionTest::accepted_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("blanks and tabs around") << " \t 7 \t" << 7;
    QTest::newRow("minus zero") << "  -0  " << 0;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("leading zeros") << "000000000000000000000012" << 12;
    // An exact half goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, 3.5 gives 4.
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("half of zero") << "0.5" << 0;
    QTest::newRow("negative half to even") << "-3.5" << -4;
    QTest::newRow("negative half to zero") << "-0.5" << 0;
    // One nonzero digit after the 5 ends the tie, so this gives 3, while 2.50000 is still a tie
    // and gives 2.
    QTest::newRow("just above half") << "2.5000001" << 3;
    QTest::newRow("half with trailing zeros") << "2.50000" << 2;
    QTest::newRow("below half") << "2.4999999" << 2;
    QTest::newRow("no whole digits") << ".7" << 1;
    QTest::newRow("no fraction digits") << "8." << 8;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // 2147483648 does not fit an int, so the literal is negated as a long long and then narrowed.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    // The range applies to the rounded value: this tie goes to the even -2147483648, which still
    // fits.
    QTest::newRow("smallest, half rounds to even") << "-2147483648.5" << int(-2147483648LL);
    QTest::newRow("largest, below half") << "2147483647.4999" << 2147483647;
}

void NumberConversionTest::accepted()
{
    QFETCH(QString, answer);
    QFETCH(int, expected);
    QCOMPARE(convertToWholeNumber(answer), expected);
}

void NumberConversionTest::refused_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("descriptionStart");

    // Only these beginnings are compared; the rest of the description may vary.
    const QString mismatch = QStringLiteral("Type mismatch: ");
    const QString overflow = QStringLiteral("Overflow: ");
    QTest::newRow("empty") << "" << mismatch;
    QTest::newRow("only blanks") << "   " << mismatch;
    QTest::newRow("letters") << "abc" << mismatch;
    QTest::newRow("digits then letters") << "12abc" << mismatch;
    QTest::newRow("exponent") << "1e3" << mismatch;
    QTest::newRow("hexadecimal") << "0x10" << mismatch;
    QTest::newRow("hexadecimal, other form") << "&H10" << mismatch;
    QTest::newRow("digit grouping") << "1,000" << mismatch;
    QTest::newRow("comma as decimal point") << "2,5" << mismatch;
    QTest::newRow("blank inside") << "1 000" << mismatch;
    QTest::newRow("sign alone") << "-" << mismatch;
    QTest::newRow("point alone") << "." << mismatch;
    QTest::newRow("two signs") << "--1" << mismatch;
    QTest::newRow("blank after sign") << "- 1" << mismatch;
    QTest::newRow("two points") << "1.2.3" << mismatch;
    QTest::newRow("line feed around") << "\n5" << mismatch;
    QTest::newRow("full-width digit") << QString::fromUtf8("５") << mismatch;
    // The form is judged before the size: the digits alone would overflow, but the x makes it a
    // mismatch.
    QTest::newRow("letters beat overflow") << "99999999999x" << mismatch;
    QTest::newRow("one past largest") << "2147483648" << overflow;
    QTest::newRow("one below smallest") << "-2147483649" << overflow;
    // The tie goes to the even 2147483648, one more than an int holds.
    QTest::newRow("rounds past largest") << "2147483647.5" << overflow;
    QTest::newRow("rounds below smallest") << "-2147483648.51" << overflow;
    QTest::newRow("a million digits") << QString(1'000'000, u'9') << overflow;
}

void NumberConversionTest::refused()
{
    QFETCH(QString, answer);
    QFETCH(QString, descriptionStart);
    try {
        convertToWholeNumber(answer);
        // Reached only when the conversion returns instead of throwing.
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().startsWith(descriptionStart), qPrintable(failure.description()));
        // A pasted page never floods the report.
        QVERIFY(failure.description().size() < 200);
    }
}

QTEST_GUILESS_MAIN(NumberConversionTest)
#include "tst_number_conversion.moc"
