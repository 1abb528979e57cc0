#include "common/simd/kernels.h"
#include "tools/line_rules.h"
#include "tools/text_search.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lexiweave;

// The searches that keep marks of the units ahead, with every set of
// kernels, against a search one unit at a time: on random texts of few
// letters, from every place in turn (as lines are walked), and from places
// in any order.
class TextSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void searchesAgreeWithUnitByUnit_data();
    void searchesAgreeWithUnitByUnit();
};

namespace {

qsizetype naiveIndex(QStringView text, QStringView pattern, qsizetype from)
{
    for (qsizetype at = from; at + pattern.size() <= text.size(); ++at) {
        if (text.sliced(at, pattern.size()) == pattern)
            return at;
    }
    return -1;
}

// Long stretches of one letter too, so that searches pass 64 units and
// more without a find.
QString randomText(QRandomGenerator &random, qsizetype size)
{
    static const QString letters = QStringLiteral("aab\r\n");
    QString text;
    while (text.size() < size) {
        const QChar letter = letters[random.bounded(int(letters.size()))];
        text.append(QString(random.bounded(8) == 0 ? random.bounded(1, 150) : 1, letter));
    }
    return text.left(size);
}

} // namespace

void TextSearchTest::searchesAgreeWithUnitByUnit_data()
{
    QTest::addColumn<int>("set");
    const std::span<const simd::Kernels *const> sets = simd::availableKernels();
    for (int set = 0; set < int(sets.size()); ++set)
        QTest::newRow(sets[size_t(set)]->name) << set;
}

void TextSearchTest::searchesAgreeWithUnitByUnit()
{
    QFETCH(int, set);
    const simd::Kernels &before = simd::kernels();
    simd::useKernels(*simd::availableKernels()[size_t(set)]);
    QRandomGenerator random(20261218);
    for (int round = 0; round < 300; ++round) {
        const QString text = randomText(random, random.bounded(0, 400));
        for (const QString &pattern : {QStringLiteral("b"), QStringLiteral("\r\n"), QStringLiteral("aab"),
                                       QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab")}) {
            const TextSearch search(pattern);
            TextSearch::InText inOrder(search, text);
            TextSearch::InText anyOrder(search, text);
            UnitSearch units(text, pattern.front().unicode());
            CrlfSearch crlfs(text);
            for (qsizetype from = 0; from <= text.size(); ++from) {
                const QByteArray where = QByteArray::number(round) + " from " + QByteArray::number(from);
                QVERIFY2(inOrder.indexFrom(from) == naiveIndex(text, pattern, from), where);
                QVERIFY2(units.next(from) == naiveIndex(text, pattern.first(1), from), where);
                QVERIFY2(crlfs.next(from) == naiveIndex(text, u"\r\n", from), where);
                const qsizetype anywhere = random.bounded(int(text.size()) + 1);
                QVERIFY2(anyOrder.indexFrom(anywhere) == naiveIndex(text, pattern, anywhere), where);
            }
        }
    }
    simd::useKernels(before);
}

QTEST_GUILESS_MAIN(TextSearchTest)
#include "tst_text_search.moc"
