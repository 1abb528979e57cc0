#include "common/error_report.h"
#include "common/failure.h"
#include "support/scripted_host.h"
#include "tools/run_command.h"
#include "tools/tool_catalogue.h"

#include <QTest>

#include <functional>

using Pointer = ToolHost::Pointer;

// A scripted host whose prompt can do something of its own: fail, or press
// "Start Manipulating" again while the run is under way.
class HookedHost : public ScriptedHost
{
public:
    std::function<void()> onPrompt;
    std::function<void()> onSelectorRead;

    QString prompt(const QString &text, const QString &title) override
    {
        const QString answer = ScriptedHost::prompt(text, title);
        if (onPrompt)
            onPrompt();
        return answer;
    }
    QString selectedToolName() const override
    {
        if (onSelectorRead)
            onSelectorRead();
        return ScriptedHost::selectedToolName();
    }
};

class RunCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueOrder();
    void validation_data();
    void validation();
    void unknownToolNameRunsNothing_data();
    void unknownToolNameRunsNothing();
    void pressWhileRunningDoesNothing();
    void failingStepIsReportedAndTheRunStillEnds();
    void failedSelectorTestLeadsIntoItsMessage();
};

void RunCommandTest::catalogueOrder()
{
    const QStringList expected{
        "Add Prefix/Suffix Into Each Text Line", "Remove Line Breaks", "Add Line Breaks (Text Match Related)",
        "Add Line Breaks (Characters Count Related)", "Compare Text Lines", "Count Characters, Words, Lines",
        "Delimited Column Extractor Tool", "Letter Case Converter", "Merge Text (Line By Line)",
        "Number Each Text Line", "Remove Duplicate Lines", "Remove Empty Lines", "Remove Letter Accents",
        "Remove Lines of Text Containing X", "Sort Text Lines"};
    QCOMPARE(toolNames(), expected);
    QList<int> lines;
    for (const CatalogueEntry &entry : toolCatalogue())
        lines << entry.dispatchLine;
    QCOMPARE(lines, (QList<int>{118, 136, 144, 158, 172, 204, 216, 224, 236, 280, 294, 316, 336, 352, 372}));
}

void RunCommandTest::validation_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("message");

    QTest::newRow("no input") << "" << "Sort Text Lines" << "You forgot to load text to convert.";
    QTest::newRow("input checked first") << "" << "" << "You forgot to load text to convert.";
    QTest::newRow("no tool") << "a" << "" << "You forgot to select text tool.";
}

void RunCommandTest::validation()
{
    QFETCH(QString, input);
    QFETCH(QString, tool);
    QFETCH(QString, message);

    ScriptedHost host;
    host.input = input;
    host.toolName = tool;
    host.results = "earlier results";
    RunCommand command;
    command.run(host);

    QCOMPARE(host.messages, QStringList{message});
    QCOMPARE(host.results, "earlier results");
    QCOMPARE(host.resultsWrites, 0);
    QVERIFY(host.pointers.isEmpty());
    QVERIFY(!command.isBusy());
}

void RunCommandTest::unknownToolNameRunsNothing_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("other case") << "sort text lines";
    QTest::newRow("trailing space") << "Sort Text Lines ";
}

void RunCommandTest::unknownToolNameRunsNothing()
{
    QFETCH(QString, tool);

    ScriptedHost host;
    host.input = " "; // a single space is text
    host.toolName = tool;
    host.results = "earlier results";
    RunCommand command;
    command.run(host);

    QCOMPARE(host.results, QString());
    QCOMPARE(host.messages, QStringList{"Done."});
    QCOMPARE(host.pointers, (QList<Pointer>{Pointer::Busy, Pointer::Default}));
    QVERIFY(host.reports.isEmpty());
}

void RunCommandTest::pressWhileRunningDoesNothing()
{
    HookedHost host;
    host.input = "b\r\na";
    host.toolName = "Add Prefix/Suffix Into Each Text Line";
    host.answers = QStringList{"<", ">"};
    RunCommand command;
    int nestedPresses = 0;
    host.onPrompt = [&] {
        QVERIFY(command.isBusy());
        const auto messagesBefore = host.messages.size();
        const auto pointersBefore = host.pointers.size();
        command.run(host);
        ++nestedPresses;
        QCOMPARE(host.messages.size(), messagesBefore);
        QCOMPARE(host.pointers.size(), pointersBefore);
    };
    command.run(host);

    QCOMPARE(nestedPresses, 2);
    QCOMPARE(host.results, "<b>\r\n<a>");
    QCOMPARE(host.messages, QStringList{"Done."});
    QVERIFY(!command.isBusy());
}

void RunCommandTest::failingStepIsReportedAndTheRunStillEnds()
{
    HookedHost host;
    host.input = "x";
    host.toolName = "Add Prefix/Suffix Into Each Text Line";
    host.answers = QStringList{"p", "s"};
    int prompts = 0;
    host.onPrompt = [&] {
        if (++prompts == 1)
            throw Failure("Prompt failed");
    };
    RunCommand command;
    command.run(host);

    // The prefix was lost with its failed step; the suffix prompt still came.
    QCOMPARE(host.reports,
             (QList<ErrorReport>{{ProcedurePath::Form1_PushButton2_Click, 120, QStringLiteral("Prompt failed"), {}}}));
    QCOMPARE(host.results, "xs");
    QCOMPARE(host.pointers, (QList<Pointer>{Pointer::Busy, Pointer::Default}));
    QCOMPARE(host.messages, QStringList{"Done."});

    // A new run starts normally afterwards.
    host.onPrompt = nullptr;
    host.answers = QStringList{"[", "]"};
    command.run(host);
    QCOMPARE(host.results, "[x]");
}

void RunCommandTest::failedSelectorTestLeadsIntoItsMessage()
{
    HookedHost host;
    host.input = "x";
    host.toolName = "Sort Text Lines";
    host.onSelectorRead = [] { throw Failure("Selector unavailable"); };
    RunCommand command;
    command.run(host);

    QCOMPARE(host.reports.size(), 1);
    QCOMPARE(host.reports[0].line, 106);
    QCOMPARE(host.messages, QStringList{"You forgot to select text tool."});
    QVERIFY(!command.isBusy());
}

QTEST_GUILESS_MAIN(RunCommandTest)
#include "tst_run_command.moc"
