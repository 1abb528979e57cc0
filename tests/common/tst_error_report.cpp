/*
 * Checks how a Procedure turns what its numbered steps and tests throw into ErrorReport values,
 * and how a report is worded for the reader. The Procedure tests pass in a handler that receives
 * each report; it either collects them in a list, compared in order afterwards, or throws to play
 * a display that fails. Running out of memory gets its own cases, because setStopsAtOutOfMemory
 * decides whether the procedure goes on or leaves with OutOfMemoryStop.
 */
#include "common/build_settings.h"
#include "common/error_report.h"
#include "common/failure.h"

#include <QTest>

#include <new>

using namespace lexiweave;

class ErrorReportTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void reportText_data();
    void reportText();
    void failingStepsAreReportedAndTheProcedureGoesOn();
    void failedTestLeadsIntoItsBlock();
    void outOfMemoryIsDescribed();
    void outOfMemoryStopsWhereAsked_data();
    void outOfMemoryStopsWhereAsked();
    void reportThatCannotBeShown();
};

void ErrorReportTest::reportText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("ordinary") << "Type mismatch" << "Type mismatch\r\nin ";
    // With no description the text still begins with CR LF, so the row expects the break to be
    // kept rather than trimmed.
    QTest::newRow("empty description starts with the break") << "" << "\r\nin ";
}

void ErrorReportTest::reportText()
{
    QFETCH(QString, description);
    QFETCH(QString, expectedStart);

    const QString text = errorReportText({ProcedurePath::Form1_Form_Load, 158, description, {}});
    // The comparison is exact down to the breaks: CR LF follows the description, but two bare CRs
    // stand between the line number and the request for a screenshot.
    QCOMPARE(text, expectedStart + "Lexiweave2021/08/31.Form1.Form_Load at line 158\r\r"
                       "Please email screenshot of this message to " + supportAddress());
}

void ErrorReportTest::failingStepsAreReportedAndTheProcedureGoesOn()
{
    QList<ErrorReport> reports;
    QStringList ran;
    Procedure procedure(ProcedurePath::Form2_PushButton6_Click, [&](const ErrorReport &report) { reports << report; });

    // The step swallows the Failure and answers false; what its body did before the throw stays
    // done, so only "100 began" is recorded.
    QVERIFY(!procedure.step(100, [&] {
        ran << "100 began";
        throw Failure("first");
        ran << "100 finished";
    }));
    QVERIFY(procedure.step(102, [&] { ran << "102"; }));
    QVERIFY(!procedure.step(104, [&] { throw Failure("second"); }));
    QVERIFY(procedure.step(106, [&] { ran << "106"; }));

    QCOMPARE(ran, (QStringList{"100 began", "102", "106"}));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[0], (ErrorReport{ProcedurePath::Form2_PushButton6_Click, 100, QStringLiteral("first"), {}}));
    QCOMPARE(reports[1], (ErrorReport{ProcedurePath::Form2_PushButton6_Click, 104, QStringLiteral("second"), {}}));
}

void ErrorReportTest::failedTestLeadsIntoItsBlock()
{
    QList<ErrorReport> reports;
    Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [&](const ErrorReport &report) { reports << report; });

    // A test that throws counts as true, so the caller enters the guarded block. The lambda spells
    // out bool because a body that only throws would otherwise be deduced as void.
    QVERIFY(procedure.test(302, []() -> bool { throw Failure("cannot tell"); }));
    QVERIFY(!procedure.test(304, [] { return false; }));
    QVERIFY(procedure.test(306, [] { return true; }));
    QCOMPARE(reports, (QList<ErrorReport>{{ProcedurePath::Form1_PushButton2_Click, 302, QStringLiteral("cannot tell"), {}}}));
}

void ErrorReportTest::outOfMemoryIsDescribed()
{
    QList<ErrorReport> reports;
    Procedure procedure(ProcedurePath::Form1_PushButton3_Click, [&](const ErrorReport &report) { reports << report; });
    // std::bad_alloc carries no description of its own here; the report gets the fixed text "Out
    // of memory" in its place.
    procedure.step(110, [] { throw std::bad_alloc(); });
    QCOMPARE(reports, (QList<ErrorReport>{{ProcedurePath::Form1_PushButton3_Click, 110, QStringLiteral("Out of memory"), {}}}));
}

void ErrorReportTest::outOfMemoryStopsWhereAsked_data()
{
    QTest::addColumn<bool>("stops");
    QTest::addColumn<bool>("inTest");
    QTest::newRow("step, stopping") << true << false;
    QTest::newRow("test, stopping") << true << true;
    QTest::newRow("step, going on") << false << false;
    QTest::newRow("test, going on") << false << true;
}

// Asked to stop, a procedure reports running out of memory once and throws
// OutOfMemoryStop, which no step on its way out catches; other failures,
// and all of them when not asked, are reported and the procedure goes on.
void ErrorReportTest::outOfMemoryStopsWhereAsked()
{
    QFETCH(bool, stops);
    QFETCH(bool, inTest);

    QList<ErrorReport> reports;
    Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [&](const ErrorReport &report) { reports << report; });
    procedure.setStopsAtOutOfMemory(stops);
    // This Failure comes before the try block on purpose: even with stops true it must be reported
    // and answered with false, not thrown on.
    QVERIFY(!procedure.step(300, [] { throw Failure("not memory"); }));
    bool stopped = false;
    try {
        // The memory failure happens one level down, at 304. When stopping, OutOfMemoryStop passes
        // through the enclosing step 302; when going on, the inner call returns and 302 ends
        // normally.
        procedure.step(302, [&] {
            if (inTest)
                procedure.test(304, []() -> bool { throw std::bad_alloc(); });
            else
                procedure.step(304, [] { throw std::bad_alloc(); });
        });
    } catch (const OutOfMemoryStop &) {
        stopped = true;
    }
    QCOMPARE(stopped, stops);
    // Both settings expect the same two reports. An entry for 302 would mean the outer step had
    // reported the same failure again.
    QCOMPARE(reports, (QList<ErrorReport>{{ProcedurePath::Form1_PushButton2_Click, 300, QStringLiteral("not memory"), {}},
                                          {ProcedurePath::Form1_PushButton2_Click, 304, QStringLiteral("Out of memory"), {}}}));
}

// A report whose showing runs out of memory is dropped, not thrown on; a
// procedure asked to stop at out of memory stops there.
void ErrorReportTest::reportThatCannotBeShown()
{
    for (const bool stops : {false, true}) {
        Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [](const ErrorReport &) { throw std::bad_alloc(); });
        procedure.setStopsAtOutOfMemory(stops);
        bool stopped = false;
        try {
            // The step throws a plain Failure, so the memory failure comes from the handler alone.
            // With stops true the exception leaves before QVERIFY sees a result; with stops false
            // the step still answers false.
            QVERIFY(!procedure.step(300, [] { throw Failure("anything"); }));
        } catch (const OutOfMemoryStop &) {
            stopped = true;
        }
        QCOMPARE(stopped, stops);
    }
}

QTEST_GUILESS_MAIN(ErrorReportTest)
#include "tst_error_report.moc"
