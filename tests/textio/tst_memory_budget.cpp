/*
 * Checks how a memory size given as text becomes bytes, which control group limit is found, and
 * that the default budget stays within bounds. The first two are table-driven: Qt Test runs a slot
 * once for each row its _data slot adds, and QFETCH picks up that row's columns by name. In both
 * tables -1 stands for an empty optional. The limit lookup takes the group list and the root
 * folder as arguments, so each row can build its own tree in a temporary folder.
 */
#include "textio/memory_budget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// --memory's sizes as sort -S reads them, and the control groups' limits
// the default budget keeps below, on a made-up /sys/fs/cgroup (a test
// cannot put itself into a group with a limit).
class MemoryBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void controlGroupLimits_data();
    void controlGroupLimits();
    void defaultBudgetIsAQuarterAtMost();
};

void MemoryBudgetTest::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // -1: refused

    QTest::newRow("a bare number is KiB") << "100" << qint64(100 << 10);
    QTest::newRow("bytes") << "700b" << qint64(700);
    QTest::newRow("K") << "16K" << qint64(16 << 10);
    QTest::newRow("k") << "16k" << qint64(16 << 10);
    QTest::newRow("M") << "3M" << qint64(3 << 20);
    // 1.5 * 2^30 is 3 * 2^29, or 1610612736, which keeps the expected value in whole numbers.
    QTest::newRow("G with decimals") << "1.5G" << (qint64(3) << 29);
    QTest::newRow("T") << "1T" << (qint64(1) << 40);
    QTest::newRow("MB is a million") << "1MB" << qint64(1'000'000);
    QTest::newRow("KiB") << "2KiB" << qint64(2048);
    QTest::newRow("decimal bare") << "0.5" << qint64(512);
    // Zero, signs, spaces and unknown suffixes are refused, and so are sizes out of range:
    // 99999999999999G is about 10^23 bytes, past qint64's 9.2 * 10^18, and 0.0001b is less than
    // one byte.
    for (const char *refused : {"0", "0K", "-1", "abc", "K", " 1K", "1K ", "1.2.3", ".", "99999999999999G", "1X",
                                "1KX", "", "0.0001b"})
        QTest::addRow("refused '%s'", refused) << QString::fromLatin1(refused) << qint64(-1);
}

void MemoryBudgetTest::sizes()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);

    QCOMPARE(memorySizeNamed(text).value_or(-1), bytes);
}

void MemoryBudgetTest::controlGroupLimits_data()
{
    QTest::addColumn<QString>("cgroupList");
    QTest::addColumn<QStringList>("files"); // "path=content" below the root
    QTest::addColumn<qint64>("limit");      // -1: none

    QTest::newRow("v2, its own group") << "0::/app.slice/run.scope\n"
                                       << QStringList{"app.slice/run.scope/memory.max=1048576"} << qint64(1 << 20);
    QTest::newRow("v2, a group above it is lower")
        << "0::/app.slice/run.scope\n"
        << QStringList{"app.slice/run.scope/memory.max=max", "app.slice/memory.max=2097152"} << qint64(2 << 20);
    QTest::newRow("v2 in a container: the root") << "0::/\n" << QStringList{"memory.max=3145728"} << qint64(3 << 20);
    QTest::newRow("v2 without a limit") << "0::/\n" << QStringList{"memory.max=max"} << qint64(-1);
    QTest::newRow("v1, its own group") << "4:memory:/docker/abc\n1:cpu:/\n"
                                       << QStringList{"memory/docker/abc/memory.limit_in_bytes=4194304"}
                                       << qint64(4 << 20);
    QTest::newRow("v1, a path the container cannot see: its root")
        << "4:memory:/docker/abc\n" << QStringList{"memory/memory.limit_in_bytes=5242880"} << qint64(5 << 20);
    // 9223372036854771712 is 2^63 - 4096, which v1 shows when no limit is set, so it must not
    // count as one. The controller is also second in its comma-separated list here.
    QTest::newRow("v1 without a limit") << "4:cpuacct,memory:/\n"
                                        << QStringList{"memory/memory.limit_in_bytes=9223372036854771712"}
                                        << qint64(-1);
    // The file does hold a number, but no line of the list leads to it.
    QTest::newRow("no memory controller") << "1:cpu:/\n" << QStringList{"memory.max=1048576"} << qint64(-1);
    QTest::newRow("no files") << "0::/x\n" << QStringList() << qint64(-1);
}

void MemoryBudgetTest::controlGroupLimits()
{
    QFETCH(QString, cgroupList);
    QFETCH(QStringList, files);
    QFETCH(qint64, limit);

    QTemporaryDir root;
    for (const QString &file : files) {
        const QString path = root.filePath(file.section(u'=', 0, 0));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Leaving the loop body destroys the QFile, which flushes and closes it before the lookup
        // reads it.
        out.write(file.section(u'=', 1).toUtf8() + '\n');
    }
    QCOMPARE(controlGroupMemoryLimit(cgroupList, root.path()).value_or(-1), limit);
}

void MemoryBudgetTest::defaultBudgetIsAQuarterAtMost()
{
    const qint64 budget = defaultMemoryBudget();
    QVERIFY(budget > 0);
    // Only an upper bound, as a control group around the test may lower the budget; the 1 leaves
    // room for rounding.
    QVERIFY(budget <= *memorySizeNamed(u"25%") + 1);
}

QTEST_GUILESS_MAIN(MemoryBudgetTest)
#include "tst_memory_budget.moc"
