/*
 * Runs the column tool of lexiweave-cli as a separate program and compares its output, message and
 * status with expected bytes. For cases Python can read, the data function puts a CSV and its
 * arguments into a shared temporary folder, a reference script leaves the answers beside them, and
 * the row carries just the base name. Longer delimiters bring their expected output in the row
 * itself. Both paths end in checkEveryWay, which repeats a case over block sizes and over file and
 * pipe input. Refused delimiters and reading without --csv are checked by plain runs.
 */
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// `column --csv` through the real program: on random CSVs that Python's
// csv module writes (quotes, delimiters and line breaks inside fields, LF
// and CR LF, with and without a final break, records without the column)
// and on texts that stray from RFC 4180, its output, message and status
// are what Python's csv module reads there, whole and in blocks of a few
// bytes, from a file and from a pipe. Python's module takes only one
// character between fields: longer delimiters have rows of their own.
class CliCsvTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the other slots, and a slot ending in _data before the
    // rows of the test it is named after, so the data functions can already write into m_cases.
    void initTestCase();
    void readsAsPythonsCsvModule_data();
    void readsAsPythonsCsvModule();
    void delimitersPythonDoesNotTake_data();
    void delimitersPythonDoesNotTake();
    void delimiterWithAQuoteOrALineBreakIsRefused_data();
    void delimiterWithAQuoteOrALineBreakIsRefused();
    void withoutCsvQuotesAreText();

private:
    // Holds four files per case: NAME.csv and NAME.args go in, NAME.out and NAME.err are the
    // expected output and message. Two cases with one name would overwrite each other.
    QTemporaryDir m_cases;
};

namespace {

const QString reference = QStringLiteral(LEXIWEAVE_TESTS_SOURCE_DIR "/cli/csv_reference.py");

// Runs the reference script; empty when it succeeded, else what it said.
QString runReference(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{reference} + arguments);
    // waitForFinished is also false when python3 could not be started, so a missing interpreter is
    // reported through errorString just as a timeout is.
    if (!python.waitForFinished(60'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("python3 %1: %2%3")
            .arg(arguments.join(u' '), python.errorString(), QString::fromUtf8(python.readAllStandardError()));
    return QString();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A marker instead of empty bytes: a missing .err file would otherwise pass for "no message
    // expected".
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable: ") + path.toUtf8() + ')';
}

bool writeContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

CliRun runWithBlocks(qsizetype blockBytes, const QStringList &arguments, const QByteArray &standardInput = {})
{
    return runCliWithEnvironment(arguments, standardInput,
                                 {QStringLiteral("LEXIWEAVE_CLI_BLOCK_BYTES=%1").arg(blockBytes)});
}

// Block size 0 runs on the whole text.
constexpr qsizetype blockSizes[] = {0, 1, 2, 3, 5, 8, 64};

// The run's output, message and status are these, whole and in every block
// size, from the file and from a pipe.
void checkEveryWay(const QStringList &arguments, const QString &file, const QByteArray &out, const QByteArray &err)
{
    const QByteArray text = contentOf(file);
    for (const qsizetype blockBytes : blockSizes) {
        for (const bool fromAPipe : {false, true}) {
            // The pipe run leaves out the file name and gets the same bytes on standard input, so
            // one expected result serves both. Seven block sizes make 14 runs a case.
            const CliRun run = fromAPipe ? runWithBlocks(blockBytes, arguments, text)
                                         : runWithBlocks(blockBytes, arguments + QStringList{file});
            const QByteArray way = QByteArray(fromAPipe ? "from a pipe" : "from a file") + " in blocks of "
                + QByteArray::number(blockBytes) + " bytes";
            // Percent-encoding shows what a terminal hides: CR LF appears as %0D%0A, a bare LF as
            // %0A.
            QVERIFY2(run.out == out, way + ": " + run.out.toPercentEncoding() + " instead of " + out.toPercentEncoding());
            QVERIFY2(run.err == err, way + ": " + run.err + " instead of " + err);
            // An expected message implies status 1, none implies 0: a run that succeeds with a
            // notice cannot be checked here.
            QVERIFY2(run.exitCode == (err.isEmpty() ? 0 : 1), way + ": status " + QByteArray::number(run.exitCode));
        }
    }
}

} // namespace

void CliCsvTest::initTestCase()
{
    QVERIFY(m_cases.isValid());
}

void CliCsvTest::readsAsPythonsCsvModule_data()
{
    QTest::addColumn<QString>("name");

    // Texts that stray from RFC 4180, as the module reads them.
    const QList<std::tuple<const char *, QByteArray, QByteArray>> strays{
        {"a quote inside a field", "a\"b,c\nd,e\"\"f\n", "1"},
        {"text after the closing quote", "\"ab\"cd,e\n\"x\"\"y\"z,w\n", "0"},
        {"a quoted field never closed", "a,\"b,c\nd\n", "1"},
        {"a quoted field never closed, CR LF", "a,\"b\r\nc\r\n", "1"},
        {"a quote at a line's end", "a,\"\n\"\n", "1"},
        {"empty fields", ",,\n\"\",\"\"\n", "1"},
        {"doubled quotes only", "\"\"\"\"\"\",x\n", "0"},
        {"a record without the column after one across lines", "a,\"b\nc\"\nd\n", "1"},
        {"spaces around quotes", " \"a\" ,b\n", "0"},
    };
    for (const auto &[name, text, column] : strays) {
        const QString base = QString::fromLatin1(name).replace(u' ', u'-');
        QVERIFY(writeContent(m_cases.filePath(base + QStringLiteral(".csv")), text));
        // The delimiter stands on the first line and the column on the second, the order in which
        // the test splits them again.
        QVERIFY(writeContent(m_cases.filePath(base + QStringLiteral(".args")), ",\n" + column + '\n'));
        const QString problem = runReference({QStringLiteral("case"), m_cases.path(), base});
        // The row is added only after the reference succeeded, so a broken script shows up here
        // and not as a wrong result of the tool.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QTest::newRow(name) << base;
    }

    const int randomCases = 60;
    // One run makes all 60 cases. The script has to name them random-0 to random-59, as the rows
    // below look for those files.
    const QString problem = runReference(
        {QStringLiteral("random"), QStringLiteral("20270103"), QString::number(randomCases), m_cases.path()});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (int number = 0; number < randomCases; ++number)
        QTest::addRow("random %d", number) << QStringLiteral("random-%1").arg(number);
}

void CliCsvTest::readsAsPythonsCsvModule()
{
    QFETCH(QString, name);

    const QString base = m_cases.filePath(name);
    // ",\n1\n" splits into ",", "1" and an empty rest. value() gives an empty array where a line
    // is missing, instead of reading past the end.
    const QList<QByteArray> args = contentOf(base + QStringLiteral(".args")).split('\n');
    const QStringList arguments{QStringLiteral("column"), QStringLiteral("--csv"), QStringLiteral("--delimiter"),
                                QString::fromUtf8(args.value(0)), QStringLiteral("--column"),
                                QString::fromUtf8(args.value(1))};
    // A failed check returns from checkEveryWay alone, not from its caller, so nothing that relies
    // on its success may follow it.
    checkEveryWay(arguments, base + QStringLiteral(".csv"), contentOf(base + QStringLiteral(".out")),
                  contentOf(base + QStringLiteral(".err")));
}

void CliCsvTest::delimitersPythonDoesNotTake_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("out");

    // Column 1 holds b::c, :f and an empty field. The first is quoted again because it contains
    // the delimiter, :f has a single colon and stays bare, and the empty one is written as "".
    QTest::newRow("two characters") << "::" << "1" << QByteArray("a::\"b::c\"::d\n\"e:\"::\":f\"\n::\n")
                                    << QByteArray("\"b::c\"\n:f\n\"\"\n");
    // The line break and the delimiter inside the quotes belong to the field, and the record's own
    // CR LF is kept in the output.
    QTest::newRow("two characters, a quoted field across lines")
        << "<>" << "1" << QByteArray("\"x<>\"<>\"y\r\n<>z\"<>w\r\n") << QByteArray("\"y\r\n<>z\"\r\n");
    // Delimiters are taken from the left without overlap: xabababay is x, aba, b, aba, y, so
    // column 1 is b. In the second record the field equals the delimiter and needs its quotes.
    QTest::newRow("a delimiter that ends like it begins")
        << "aba" << "1" << QByteArray("xabababay\n\"ab\"aba\"aba\"\n") << QByteArray("b\n\"aba\"\n");
}

void CliCsvTest::delimitersPythonDoesNotTake()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, column);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, out);

    const QString file = m_cases.filePath(QStringLiteral("delimiter.csv"));
    QVERIFY(writeContent(file, text));
    checkEveryWay({QStringLiteral("column"), QStringLiteral("--csv"), QStringLiteral("--delimiter"), delimiter,
                   QStringLiteral("--column"), column},
                  file, out, QByteArray());
}

void CliCsvTest::delimiterWithAQuoteOrALineBreakIsRefused_data()
{
    QTest::addColumn<QString>("delimiter");

    // The forbidden character stands alone, last and in the middle, so a check of the first
    // character would not be enough.
    QTest::newRow("a quote") << "\"";
    QTest::newRow("a quote after a comma") << ",\"";
    QTest::newRow("a line feed") << "\n";
    QTest::newRow("a carriage return") << "a\rb";
}

void CliCsvTest::delimiterWithAQuoteOrALineBreakIsRefused()
{
    QFETCH(QString, delimiter);

    const CliRun run = runCli({QStringLiteral("column"), QStringLiteral("--csv"), QStringLiteral("--delimiter"),
                               delimiter, QStringLiteral("--column"), QStringLiteral("0")},
                              "a\n");
    // Status 2 marks a wrong command line, unlike the 1 of a run that fails on its input.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray("lexiweave-cli: --csv takes no --delimiter with a double quote or a line break\n"
                                 "Try 'lexiweave-cli column --help' for more information.\n"));
}

void CliCsvTest::withoutCsvQuotesAreText()
{
    // The tool's own reading, as the window's: a quoted field is cut too.
    const CliRun run = runCli({QStringLiteral("column"), QStringLiteral("--delimiter"), QStringLiteral(","),
                               QStringLiteral("--column"), QStringLiteral("1")},
                              "\"a,b\",c\n");
    QCOMPARE(run.exitCode, 0);
    // Cut at each comma, the line gives "a then b" then c, so column 1 keeps a stray quote.
    QCOMPARE(run.out, QByteArray("b\"\n"));
    QVERIFY(runCli({QStringLiteral("column"), QStringLiteral("--help")}).out.contains("--csv"));
}

QTEST_GUILESS_MAIN(CliCsvTest)
#include "tst_cli_csv.moc"
