#include "common/utf8_decoding.h"
#include "common/utf8_encoding.h"
#include "support/allocation_failure.h"
#include "support/memory_limit.h"
#include "support/scripted_host.h"
#include "tools/run_command.h"

#include <QTest>

#include <cstring>
#include <new>

using namespace lexiweave;

#ifdef __SANITIZE_ADDRESS__
// A refused allocation returns nothing (and throws), as without the
// sanitizer, instead of ending the program with a report.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

// Memory running out in the middle of a tool, for real (a limit on the
// process's memory) and on a second thread (an allocator that fails there):
// one "Out of memory" report, then the common exit, never an abort.
class OutOfMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void toolStopsAtTheFirstFailure_data();
    void toolStopsAtTheFirstFailure();
    void eachAllocationFailsInTurn_data();
    void eachAllocationFailsInTurn();
    void sortFailsOnItsSecondThread();
    void decodingFailsOnItsSecondThread();
    void encodingStopsWhenAWriteFails_data();
    void encodingStopsWhenAWriteFails();
};

// Lines that all differ; 100,000 of them make a text of some megabytes.
static QString manyLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1 of the text, with a comma\r\n").arg(i, 7, 10, QChar(u'0'));
    return text;
}

static const QString &largeText()
{
    static const QString text = manyLines(100'000);
    return text;
}

static const QString outOfMemory = QStringLiteral("Out of memory");

// Runs the tool under the limit, with room for its reports and messages
// made beforehand, so that recording them needs no memory then. False when
// the system has no such limit.
static bool runWithin(RunCommand &command, ScriptedHost &host, std::size_t headroom)
{
    host.reports.reserve(8);
    host.messages.reserve(8);
    host.prompts.reserve(8);
    const MemoryLimit limit(headroom);
    if (!limit.isActive())
        return false;
    host.press(command);
    return true;
}

static void verifyOneOutOfMemoryReport(const ScriptedHost &host)
{
    QCOMPARE(host.reports.size(), 1);
    QCOMPARE(host.reports.constFirst().description, outOfMemory);
    QCOMPARE(host.messages, QStringList{QStringLiteral("Done.")});
    QCOMPARE(host.outcome.kind, RunOutcome::Kind::Failed);
    QCOMPARE(host.outcome.reports, host.reports);
}

// A tool of each family: line tools, line-break tools, column and case, two texts.
static void addToolRows()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("secondText");

    QTest::newRow("prefix") << "Add Prefix/Suffix Into Each Text Line" << QStringList{"[", "]"} << false;
    QTest::newRow("number") << "Number Each Text Line" << QStringList{} << false;
    QTest::newRow("duplicates") << "Remove Duplicate Lines" << QStringList{} << false;
    QTest::newRow("empty") << "Remove Empty Lines" << QStringList{} << false;
    QTest::newRow("containing") << "Remove Lines of Text Containing X" << QStringList{"x"} << false;
    QTest::newRow("sort") << "Sort Text Lines" << QStringList{} << false;
    QTest::newRow("remove breaks") << "Remove Line Breaks" << QStringList{} << false;
    QTest::newRow("break after") << "Add Line Breaks (Text Match Related)" << QStringList{","} << false;
    QTest::newRow("break every") << "Add Line Breaks (Characters Count Related)" << QStringList{"7"} << false;
    QTest::newRow("column") << "Delimited Column Extractor Tool" << QStringList{",", "1"} << false;
    QTest::newRow("case") << "Letter Case Converter" << QStringList{"UPPER"} << false;
    QTest::newRow("compare") << "Compare Text Lines" << QStringList{} << true;
    QTest::newRow("merge") << "Merge Text (Line By Line)" << QStringList{} << true;
}

void OutOfMemoryTest::toolStopsAtTheFirstFailure_data()
{
    addToolRows();
}

// With less memory than the result needs, the tool fails once, where it
// first asks for more, and not again for every line after.
void OutOfMemoryTest::toolStopsAtTheFirstFailure()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, answers);
    QFETCH(bool, secondText);

    ScriptedHost host;
    host.toolName = tool;
    host.input = largeText();
    host.answers = answers;
    if (secondText)
        host.dialogAnswer = largeText();
    RunCommand command;
    if (!runWithin(command, host, 1 << 20))
        QSKIP("no memory limit on this system");
    verifyOneOutOfMemoryReport(host);
    QVERIFY(!command.isBusy());
}

void OutOfMemoryTest::eachAllocationFailsInTurn_data()
{
    addToolRows();
}

// Memory runs out at each of the tool's allocations through operator new in
// turn (the sort's arrays, the set of lines seen, ...): wherever it happens,
// one report. Qt's own set of lines grew inside a noexcept function, where
// failing ended the program.
void OutOfMemoryTest::eachAllocationFailsInTurn()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, answers);
    QFETCH(bool, secondText);

    const QString input = manyLines(3'000);
    for (int spared = 0;; ++spared) {
        ScriptedHost host;
        host.toolName = tool;
        host.input = input;
        host.answers = answers;
        if (secondText)
            host.dialogAnswer = input;
        RunCommand command;
        {
            const auto failure = AllocationFailure::after(spared);
            host.press(command);
        }
        if (AllocationFailure::failures() == 0)
            break; // the tool got all it asked for
        verifyOneOutOfMemoryReport(host);
        QVERIFY(!command.isBusy());
    }
}

// The sort's second thread cannot allocate: the failure comes back to the
// sorting step's report.
void OutOfMemoryTest::sortFailsOnItsSecondThread()
{
    ScriptedHost host;
    host.toolName = QStringLiteral("Sort Text Lines");
    // Lines that differ from their first units on, so that the second
    // thread gets half of them.
    for (int i = 0; i < 40'000; ++i)
        host.input += QString::number(i * 7'919 % 40'000) + QStringLiteral(" sorted\r\n");
    host.reports.reserve(8);
    RunCommand command;
    {
        const auto failure = AllocationFailure::onOtherThreads();
        host.press(command);
        QVERIFY(AllocationFailure::failures() > 0);
    }
    verifyOneOutOfMemoryReport(host);
    QCOMPARE(linesOfReports(host), QList<int>{376});
}

// The second half of a large text is read on a second thread, into a
// buffer it cannot get.
void OutOfMemoryTest::decodingFailsOnItsSecondThread()
{
    const QByteArray bytes = manyLines(100'000).toUtf8();
    const ReadAt readAt = [&](qint64 offset, char *into, qsizetype size) {
        std::memcpy(into, bytes.constData() + offset, size_t(size));
        return true;
    };
    QString text;
    const auto failure = AllocationFailure::onOtherThreads();
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, decodeUtf8(readAt, bytes.size(), ReadBreaks::AsStored, text));
    QVERIFY(AllocationFailure::failures() > 0);
}

void OutOfMemoryTest::encodingStopsWhenAWriteFails_data()
{
    QTest::addColumn<int>("failingWrite");
    QTest::newRow("first") << 1;
    QTest::newRow("second, from the second thread's buffer") << 2;
    QTest::newRow("later") << 7;
}

// A write that throws while the second thread encodes ahead: the failure
// reaches the caller, and the second thread is stopped, not left waiting.
void OutOfMemoryTest::encodingStopsWhenAWriteFails()
{
    QFETCH(int, failingWrite);

    const QString text = largeText();
    int writes = 0;
    const auto write = [&](QByteArrayView) {
        if (++writes == failingWrite)
            throw std::bad_alloc();
        return true;
    };
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, writeUtf8Pieces(text, WrittenBreaks::Lf, write));
    QCOMPARE(writes, failingWrite);
}

QTEST_GUILESS_MAIN(OutOfMemoryTest)
#include "tst_out_of_memory.moc"
