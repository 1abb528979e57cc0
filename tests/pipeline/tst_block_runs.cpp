#include "pipeline/block_runner.h"
#include "pipeline/run_plan.h"
#include "support/block_texts.h"
#include "support/paced_pipe.h"
#include "support/run_traces.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// Every tool that the catalogue's traits let run in blocks, run in this
// process block by block at every block size from one byte to the whole
// text, from files and from a pipe written in pieces with pauses: its exit
// status, output file and messages are those of the run on the whole text,
// also where the lines before a block decide (numbers, a missing column,
// the figures), where a long line is cut inside, and with each of the
// tool's flags (column's --csv: a quoted field across blocks).
class BlockRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blockRunsGiveTheWholeResult_data();
    void blockRunsGiveTheWholeResult();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

using Answers = QMap<QString, QString>;

// Answers that reach each option's rules on the small texts: found and not
// found, of one character and more, a missing column, both letter cases.
QStringList sampleAnswers(QStringView option)
{
    static const QMap<QString, QStringList> samples{
        {QStringLiteral("prefix"), {QStringLiteral("<"), QString()}},
        {QStringLiteral("suffix"), {QStringLiteral(">"), QString()}},
        {QStringLiteral("after"), {QStringLiteral("b"), QStringLiteral("cd"), QStringLiteral("\u00E9")}},
        {QStringLiteral("every"), {QStringLiteral("1"), QStringLiteral("3")}},
        {QStringLiteral("delimiter"), {QStringLiteral("b"), QStringLiteral("cd")}},
        {QStringLiteral("column"), {QStringLiteral("0"), QStringLiteral("1")}},
        {QStringLiteral("to"), {QStringLiteral("UPPER"), QStringLiteral("LOWER")}},
        {QStringLiteral("containing"), {QStringLiteral("b"), QStringLiteral("\u00E9")}},
    };
    return samples.value(option.toString());
}

// Every combination of the sample answers of the tool's options.
QList<Answers> answerSets(const CatalogueEntry &tool)
{
    QList<Answers> sets{{}};
    for (const QString &option : tool.promptOptionNames()) {
        QList<Answers> longer;
        for (const Answers &set : sets) {
            for (const QString &answer : sampleAnswers(option)) {
                Answers withIt = set;
                withIt.insert(option, answer);
                longer.append(withIt);
            }
        }
        sets = longer;
    }
    return sets;
}

// None of the tool's flags, and each one alone.
QList<QStringList> flagSets(const CatalogueEntry &tool)
{
    QList<QStringList> sets{{}};
    for (const ToolOption &flag : tool.options.flags)
        sets.append({flag.name.toString()});
    return sets;
}

QByteArray describedCall(const CatalogueEntry &tool, const Answers &answers, const QStringList &flags)
{
    QStringList described{tool.shortName.toString()};
    for (auto it = answers.begin(); it != answers.end(); ++it)
        described.append(QStringLiteral("--%1 '%2'").arg(it.key(), it.value()));
    for (const QString &flag : flags)
        described.append(QStringLiteral("--") + flag);
    return described.join(u' ').toUtf8();
}

} // namespace

void BlockRunsTest::initTestCase()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void BlockRunsTest::blockRunsGiveTheWholeResult_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QList<QByteArray>>("files");

    QList<std::pair<const char *, QList<QByteArray>>> texts;
    for (const auto &[name, text] : textsForBlocks())
        texts.append({name, QList<QByteArray>{text}});
    // The FILEs are one text: a file without a final break still ends its line.
    texts.append({"several files", {"a\nb", "", "c\r\nd", "\n"}});
    texts.append({"a signature in a later file", {"ab", "\xEF\xBB\xBF" "cd\n"}});
    texts.append({"line breaks only in a later file", {"abc", "d\r\ne"}});
    // Quoted fields (--csv) across lines, with doubled quotes, one never closed.
    texts.append({"quoted fields", QList<QByteArray>{"\"ab\"b\"c\r\nd\"cd\n\"b\"\"\"bcd\"e\nf\"\n\"x\"\"b"}});

    bool anyTool = false;
    for (const CatalogueEntry &tool : toolCatalogue()) {
        if (tool.traits.blocks == BlockJoining::WholeText)
            continue;
        anyTool = true;
        for (const QString &option : tool.promptOptionNames())
            QVERIFY2(!sampleAnswers(option).isEmpty(), qPrintable(QStringLiteral("no answers for --%1").arg(option)));
        for (const Answers &answers : answerSets(tool)) {
            for (const QStringList &flags : flagSets(tool)) {
                for (const auto &[textName, files] : texts) {
                    QTest::addRow("%s, %s", describedCall(tool, answers, flags).constData(), textName)
                        << tool.shortName.toString() << answers << flags << files;
                }
            }
        }
    }
    QVERIFY(anyTool);
}

void BlockRunsTest::blockRunsGiveTheWholeResult()
{
    QFETCH(QString, tool);
    QFETCH(Answers, answers);
    QFETCH(QStringList, flags);
    QFETCH(QList<QByteArray>, files);

    RunRequest request;
    request.tool = findToolByShortName(tool);
    request.answers = answers;
    request.flags = flags;
    qsizetype textBytes = 0;
    for (const QByteArray &content : files) {
        const QString file = m_folder->filePath(QStringLiteral("in%1.txt").arg(request.inputs.size()));
        QVERIFY(writeFileBytes(file, content));
        request.inputs.emplace_back(file);
        textBytes += content.size();
    }
    qputenv("LEXIWEAVE_CLI_BLOCK_BYTES", "1");
    QVERIFY(planOf(request) == RunPlan::Blocks);
    const QString output = m_folder->filePath(QStringLiteral("out.txt"));

    const RunTrace whole = runOnTheWholeText(request, output);
    QVERIFY(whole.output || whole.status != 0);
    // The last FILE from a pipe, written three bytes at a time.
    RunRequest piped = request;
    const QList<QByteArray> pieces = piecesOfSize(files.last(), 3);
    const auto wholeFromAPipe = [&] {
        const PacedPipe pipe({files.last()});
        piped.inputs.back() = InputSource(pipe.path());
        return runOnTheWholeText(piped, output);
    }();
    QStringList pipeProblems;
    for (qsizetype blockBytes = 1; blockBytes <= qMax(textBytes, qsizetype(1)); ++blockBytes) {
        const RunTrace inBlocks = runInBlocksOf(blockBytes, request, output);
        QVERIFY2(inBlocks == whole, qPrintable(QStringLiteral("in blocks of %1 bytes: %2; whole: %3")
                                                   .arg(blockBytes)
                                                   .arg(describedTrace(inBlocks), describedTrace(whole))));
        const PacedPipe pipe(pieces);
        piped.inputs.back() = InputSource(pipe.path());
        const RunTrace fromAPipe = runInBlocksOf(blockBytes, piped, output);
        if (fromAPipe != wholeFromAPipe)
            pipeProblems.append(QStringLiteral("from a pipe in blocks of %1 bytes: %2; whole: %3")
                                    .arg(blockBytes)
                                    .arg(describedTrace(fromAPipe), describedTrace(wholeFromAPipe)));
    }
    QVERIFY2(pipeProblems.isEmpty(), qPrintable(pipeProblems.join(u'\n')));
}

QTEST_GUILESS_MAIN(BlockRunsTest)
#include "tst_block_runs.moc"
