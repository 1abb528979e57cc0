#include "support/cli_runner.h"
#include "support/scripted_host.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_manual.h"

#include <QTest>

using namespace lexiweave;

// The tools' descriptions for the manual and the command line's help, held
// to what the tools really do: each example is run through the real tool.
class ToolManualTest : public QObject
{
    Q_OBJECT

private slots:
    void describesEveryTool_data();
    void describesEveryTool();
};

static QString withCrLf(QStringView text)
{
    return text.toString().replace(u'\n', QStringLiteral("\r\n"));
}

void ToolManualTest::describesEveryTool_data()
{
    QTest::addColumn<QString>("shortName");
    for (const CatalogueEntry &tool : toolCatalogue())
        QTest::newRow(qPrintable(tool.shortName.toString())) << tool.shortName.toString();
}

void ToolManualTest::describesEveryTool()
{
    QFETCH(QString, shortName);
    const CatalogueEntry &tool = *findToolByShortName(shortName);
    const ToolManual &manual = toolManual(tool);
    QVERIFY(!manual.does.isEmpty());
    // One description per question, in the order the command line's options answer them.
    QCOMPARE(manual.promptCount(), tool.promptOptionNames().size());
    QCOMPARE(!manual.secondText.isEmpty(), tool.asksForSecondText);

    QStringList answers;
    for (QStringView answer : manual.example.answers) {
        if (!answer.isEmpty())
            answers << answer.toString();
    }
    const ScriptedHost host = runTool(tool.name.toString(), withCrLf(manual.example.before), answers,
                                      withCrLf(manual.example.secondText), programFolder());
    QCOMPARE(host.reports.size(), 0);
    QCOMPARE(host.messages, QStringList{"Done."});
    QCOMPARE(host.results, withCrLf(manual.example.after));
    QCOMPARE(host.prompts.size(), manual.promptCount());
    for (int i = 0; i < manual.promptCount(); ++i) {
        QCOMPARE(host.prompts[i].title, manual.prompts[i].title);
        QVERIFY(!manual.prompts[i].answer.isEmpty());
    }
}

QTEST_GUILESS_MAIN(ToolManualTest)
#include "tst_tool_manual.moc"
