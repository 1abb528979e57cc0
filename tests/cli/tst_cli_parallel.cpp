#include "support/cli_runner.h"
#include "support/mixed_lines.h"
#include "tools/tool_catalogue.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// The line-local tools under GNU parallel: cut into blocks of whole lines,
// each block run by its own lexiweave-cli, the outputs joined in order,
// they give exactly what one lexiweave-cli gives on the whole text.
class CliParallelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blocksJoinToTheWholeResult_data();
    void blocksJoinToTheWholeResult();

private:
    QTemporaryDir m_folder;
    QString m_textFile;
    QByteArray m_text;
};

void CliParallelTest::initTestCase()
{
    // The test setup installs it: missing, it is a broken machine, not a skip.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty(),
             "GNU parallel is missing: run scripts/setup.sh test");
    QVERIFY(m_folder.isValid());
    m_text = mixedLines(3'500'000);
    m_textFile = m_folder.filePath(QStringLiteral("mixed.txt"));
    QFile out(m_textFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(m_text), m_text.size());
}

void CliParallelTest::blocksJoinToTheWholeResult_data()
{
    QTest::addColumn<QStringList>("tool");

    const QList<std::pair<const char *, QStringList>> rows{
        {"prefix and suffix", {"prefix-suffix", "--prefix", "> ", "--suffix", " <"}},
        {"prefix alone", {"prefix-suffix", "--prefix", "#"}},
        {"remove-empty", {"remove-empty"}},
        {"remove-containing", {"remove-containing", "--containing", "DEBUG"}},
        {"upper case", {"case", "--to", "upper"}},
        {"lower case", {"case", "--to", "lower"}},
        {"remove-accents", {"remove-accents"}},
        {"break-every", {"break-every", "--every", "7"}},
        {"break-after", {"break-after", "--after", "a"}},
    };
    for (const auto &[name, tool] : rows)
        QTest::newRow(name) << tool;
    // Each other tool whose blocks' results are lines of their own (a new
    // one too), with its manual's example answers.
    for (const CatalogueEntry &tool : toolCatalogue()) {
        const bool listed = std::any_of(rows.begin(), rows.end(),
                                        [&](const auto &row) { return row.second.first() == tool.shortName; });
        if (tool.traits.blocks == BlockJoining::ByLineBreak && !listed)
            QTest::newRow(tool.shortName.toUtf8().constData()) << exampleArguments(tool);
    }
}

void CliParallelTest::blocksJoinToTheWholeResult()
{
    QFETCH(QStringList, tool);

    const CliRun whole = runCli(tool + QStringList{m_textFile});
    QCOMPARE(whole.exitCode, 0);
    QCOMPARE(whole.err, QByteArray());
    QVERIFY(whole.out.size() > 1'000'000);

    // -q: the options reach the program as they are, not through a shell.
    const QStringList parallel{"-q", "--pipe", "--block", "1M", "-k", cliProgram()};
    const CliRun blocks = runCliAt(QStringLiteral("parallel"), parallel + tool, m_text);
    QCOMPARE(blocks.exitCode, 0);
    QCOMPARE(blocks.err, QByteArray());
    QVERIFY(blocks.out == whole.out);
}

QTEST_GUILESS_MAIN(CliParallelTest)
#include "tst_cli_parallel.moc"
