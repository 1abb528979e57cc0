/*
 * Checks what a press of the run command does, through a scripted host that supplies the input,
 * tool name and answers and records messages, reports, results and outcome. A test fills in the
 * host, presses with a command and then reads the host back. The hooked host runs a callback
 * inside a prompt, so that a test can act while a run is still under way. The catalogue is checked
 * too: its order, its dispatch lines and the option names its tools ask by.
 */
#include "common/error_report.h"
#include "common/failure.h"
#include "support/scripted_host.h"
#include "tools/run_command.h"
#include "tools/tool_catalogue.h"

#include <QTest>

#include <functional>

using namespace lexiweave;

// A scripted host whose prompt can do something of its own: fail, or press
// "Start Manipulating" again while the run is under way.
class HookedHost : public ScriptedHost
{
public:
    // Left empty, prompts behave as in the plain scripted host; what it throws leaves through
    // answer() into the running tool.
    std::function<void()> onPrompt;

    QString answer(const Question &question) override
    {
        // The scripted answer is taken before the hook runs, so a hook that throws uses up that
        // answer and the next prompt gets the one after it.
        const QString answer = ScriptedHost::answer(question);
        if (onPrompt)
            onPrompt();
        return answer;
    }
};

class RunCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueOrder();
    void validation_data();
    void validation();
    void questionsAreAskedByTheirOptionNames();
    void pressWhileRunningDoesNothing();
    void failingStepIsReportedAndTheRunStillEnds();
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
    // Text from before the press shows that a refused press neither clears nor rewrites the
    // results.
    host.results = "earlier results";
    RunCommand command;
    host.press(command);

    QCOMPARE(host.messages, QStringList{message});
    QCOMPARE(host.results, "earlier results");
    QCOMPARE(host.resultsWrites, 0);
    QCOMPARE(host.outcome.kind, RunOutcome::Kind::Refused);
    QVERIFY(!command.isBusy());
}

// The command line answers each question by the option the catalogue names
// for it: the keys a tool asks by are those options, in the catalogue's order.
void RunCommandTest::questionsAreAskedByTheirOptionNames()
{
    for (const CatalogueEntry &entry : toolCatalogue()) {
        // The same answers and second text are offered whichever tool runs; a tool takes what it
        // asks for, and the recorded prompts tell which keys it used.
        const ScriptedHost host = runTool(entry.name.toString(), "a b", {"1", "1"}, "a");
        QStringList keys;
        for (const ScriptedHost::Prompt &prompt : host.prompts)
            keys << prompt.key;
        QCOMPARE(keys, entry.promptOptionNames());
    }
}

void RunCommandTest::pressWhileRunningDoesNothing()
{
    HookedHost host;
    host.input = "b\r\na";
    host.toolName = "Add Prefix/Suffix Into Each Text Line";
    host.answers = QStringList{"<", ">"};
    RunCommand command;
    int nestedPresses = 0;
    // A failed check in here returns from the hook alone, so the count below also proves that the
    // nested presses got through.
    host.onPrompt = [&] {
        QVERIFY(command.isBusy());
        const auto messagesBefore = host.messages.size();
        host.press(command);
        ++nestedPresses;
        QCOMPARE(host.messages.size(), messagesBefore);
        QCOMPARE(host.outcome.kind, RunOutcome::Kind::Refused);
    };
    host.press(command);

    // One nested press per prompt: the prefix is asked once and the suffix once, not once per line
    // of the two-line input.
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
    // The first prompt throws after its answer "p" was taken; the second returns "s", so "x"
    // becomes "xs".
    host.onPrompt = [&] {
        if (++prompts == 1)
            throw Failure("Prompt failed");
    };
    RunCommand command;
    host.press(command);

    // The prefix was lost with its failed step; the suffix prompt still came.
    QCOMPARE(host.reports,
             (QList<ErrorReport>{{ProcedurePath::Form1_PushButton2_Click, 120, QStringLiteral("Prompt failed"), {}}}));
    QCOMPARE(host.results, "xs");
    QCOMPARE(host.messages, QStringList{"Done."});
    // The user is told "Done." even so; the outcome is what tells a failed run from a good one.
    QCOMPARE(host.outcome.kind, RunOutcome::Kind::Failed);
    QCOMPARE(host.outcome.reports, host.reports);

    // A new run starts normally afterwards.
    host.onPrompt = nullptr;
    host.answers = QStringList{"[", "]"};
    host.press(command);
    QCOMPARE(host.results, "[x]");
    QCOMPARE(host.outcome.kind, RunOutcome::Kind::Done);
}

QTEST_GUILESS_MAIN(RunCommandTest)
#include "tst_run_command.moc"
