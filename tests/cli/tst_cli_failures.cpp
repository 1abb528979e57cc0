/*
 * Runs lexiweave-cli from small shell scripts that limit its memory, disk, streams or rights, and
 * compares the message, the status and the files left behind. Each test row starts in a new
 * temporary folder, which is also the scripts' working folder, so relative names in a script and
 * contentOf mean the same files. Many rows first write "old" into the output file and later look
 * for it, which shows that a failed run did not touch it. Folder listings include hidden files so
 * that a leftover temporary file is noticed.
 */
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace lexiweave;

// lexiweave-cli on a bad day: failed tools, memory that runs out, full or
// limited disks, closed and redirected streams, names that are not UTF-8.
// Nothing the user had may be lost, and every failure says why.
class CliFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every row, not once per test function, so rows cannot see each
    // other's files.
    void init();
    void failedRunKeepsTheOutputFile_data();
    void failedRunKeepsTheOutputFile();
    void outOfMemory_data();
    void outOfMemory();
    void outputIntoStreams_data();
    void outputIntoStreams();
    void namesThatAreNotUtf8();
    void failuresSayWhy_data();
    void failuresSayWhy();
    void informationThatCannotBeWritten_data();
    void informationThatCannotBeWritten();
    void unreadableFileSaysPermissionDenied();
    void temporaryFolderThatIsNone_data();
    void temporaryFolderThatIsNone();

private:
    QString file(const QString &name) const { return m_folder->filePath(name); }
    QByteArray contentOf(const QString &name) const;
    // Scripts reach the program as "$CLI", quoted so that a path with spaces stays one word.
    CliRun script(const QString &text) { return runCliScript(text, m_folder->path()); }

    // A pointer because init replaces the folder for each row; the assignment destroys the
    // previous QTemporaryDir, which removes its folder from the disk.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CliFailuresTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QByteArray CliFailuresTest::contentOf(const QString &name) const
{
    QFile in(file(name));
    // "(missing)" tells a file that is gone from one that was emptied.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

void CliFailuresTest::failedRunKeepsTheOutputFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expectedFile");

    // The second line, c, has no column 1, so the tool fails after it has already produced b. That
    // is the "b\n" which --partial lets through.
    const QByteArray csv("a,b\nc\nd,e\nf,g");
    QTest::newRow("failed step, FILE is the input") << "\"$CLI\" column --delimiter , --column 1 d.csv -o d.csv" << 1
                                                    << csv;
    QTest::newRow("--partial writes what the tool wrote")
        << "\"$CLI\" column --delimiter , --column 1 d.csv -o d.csv --partial" << 1 << QByteArray("b\n");
    QTest::newRow("message instead of a result") << "\"$CLI\" sort --exact -o d.csv < /dev/null" << 1 << csv;
    // The lines are in order already, so the added final line break is what proves that the file
    // was replaced.
    QTest::newRow("success replaces it") << "\"$CLI\" sort d.csv -o d.csv" << 0 << QByteArray("a,b\nc\nd,e\nf,g\n");
}

void CliFailuresTest::failedRunKeepsTheOutputFile()
{
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expectedFile);

    // The doubled backslashes leave \n for the shell's printf. There is no break after the last
    // line.
    const CliRun written = script(QStringLiteral("printf 'a,b\\nc\\nd,e\\nf,g' > d.csv"));
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(script(command).exitCode, exitCode);
    QCOMPARE(contentOf(QStringLiteral("d.csv")), expectedFile);
    // Any second file, hidden ones included, would be a temporary file the run left behind.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"d.csv"});
}

void CliFailuresTest::outOfMemory_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedErr");

    // /dev/zero has neither an end nor a line break, so reading alone uses up the address space.
    // --memory 4G lies above the limit of 1 GB, so the tool's own budget is not what stops it.
    QTest::newRow("reading endless input") << "prlimit --as=1000000000 \"$CLI\" sort --memory 4G /dev/zero -o out.txt"
                                           << QByteArray("lexiweave-cli: sort: out of memory\n");
    // Read whole: block by block, count takes a file of any size.
    QTest::newRow("reading a large file")
        << "seq 1 15000000 > in.txt; LEXIWEAVE_CLI_BLOCK_BYTES=0 prlimit --as=300000000 \"$CLI\" count in.txt -o out.txt"
        << QByteArray("lexiweave-cli: count: out of memory\n");
    // No line is longer than 34 bytes with its break, so the input is at most 136 MB. The bytes
    // alone would fit under 400 MB; it is what sort holds besides them that goes over.
    QTest::newRow("in the middle of a tool")
        << "seq -f 'line %08g of the test file' 1 4000000 > in.txt; prlimit --as=400000000 \"$CLI\" sort --memory 4G in.txt -o out.txt"
        << QByteArray("lexiweave-cli: sort: out of memory\n");
    // All nine million lines differ, so each one has to be remembered. The file itself is only
    // about 71 MB.
    QTest::newRow("in the duplicate set")
        << "seq 1 9000000 > in.txt; prlimit --as=450000000 \"$CLI\" dedupe --memory 4G in.txt -o out.txt"
        << QByteArray("lexiweave-cli: dedupe: out of memory\n");
}

void CliFailuresTest::outOfMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit here allows");
#endif
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedErr);

    // Without an earlier content, an output file that was never touched could not be told from one
    // that was lost.
    QCOMPARE(script(QStringLiteral("printf old > out.txt")).exitCode, 0);
    const CliRun result = script(command);
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(contentOf(QStringLiteral("out.txt")), QByteArray("old"));
}

void CliFailuresTest::outputIntoStreams_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");

    // The input lacks a final break, yet the expected outputs end in one: sort completes the last
    // line.
    const QString sort = QStringLiteral("printf 'b\\na' > s.txt; ");
    // The result has to go on where the shared stream stands. Opening the file anew and writing
    // from its start would destroy the header.
    QTest::newRow("/dev/stdout redirected to a file") << sort + "{ echo header; \"$CLI\" sort s.txt -o /dev/stdout; "
                                                                "echo footer; } > r.txt; cat r.txt"
                                                      << QByteArray("header\na\nb\nfooter\n");
    // Here truncating the target would lose the line "log" written before.
    QTest::newRow("/dev/stdout appending to a file") << sort + "echo log > r.txt; \"$CLI\" sort s.txt -o /dev/stdout "
                                                               ">> r.txt; cat r.txt"
                                                     << QByteArray("log\na\nb\n");
    // 2>&1 moves the result to standard output, so the test can still demand that nothing arrives
    // on standard error.
    QTest::newRow("/dev/stderr") << sort + "\"$CLI\" sort s.txt -o /dev/stderr 2>&1" << QByteArray("a\nb\n");
    QTest::newRow("/dev/stdout into a pipe") << sort + "\"$CLI\" sort s.txt -o /dev/stdout | cat" << QByteArray("a\nb\n");
    QTest::newRow("'-'") << sort + "\"$CLI\" sort s.txt -o -" << QByteArray("a\nb\n");
    // Renaming a finished file over the target would turn the device into a regular file; test -c
    // checks that it still is a device.
    QTest::newRow("/dev/null stays") << sort + "\"$CLI\" sort s.txt -o /dev/null && test -c /dev/null && echo ok"
                                     << QByteArray("ok\n");
    // Opening a pipe for writing waits for a reader, so cat has to run in the background first.
    // wait lets it finish before got is read, and test -p shows that the pipe was not replaced by
    // a file.
    QTest::newRow("a named pipe") << sort + "mkfifo p; cat p > got & \"$CLI\" sort s.txt -o p; wait; "
                                            "test -p p && cat got"
                                  << QByteArray("a\nb\n");
}

void CliFailuresTest::outputIntoStreams()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);

    // Where a script ends in another command, such as cat r.txt, the status is that command's. The
    // empty standard error is then what shows that the program had nothing to report.
    const CliRun result = script(command);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, expectedOut);
    QCOMPARE(result.exitCode, 0);
}

void CliFailuresTest::namesThatAreNotUtf8()
{
    // caf\351.txt is "café" in Latin-1: a name no UTF-8 text can spell. The
    // script removes the files itself, as Qt cannot name them.
    const CliRun result = script(QStringLiteral(
        "in=$(printf 'caf\\351.txt'); out=$(printf 'out\\376.txt'); printf 'b\\na' > \"$in\"; "
        "\"$CLI\" sort \"$in\" -o \"$out\"; cat \"$out\"; \"$CLI\" merge --second \"$in\" \"$in\"; "
        "ls | wc -l; rm -- \"$in\" \"$out\"; \"$CLI\" sort \"$(printf 'nowhere\\376.txt')\""));
    // First the sorted a and b, then the merge of the file with itself, which alternates the
    // lines: b, b, a, a. The 2 counts the input and the output file, so no temporary file
    // remained.
    QCOMPARE(result.out, QByteArray("a\nb\nb\nb\na\na\n2\n"));
    // Octal 376 is hexadecimal FE: the byte that is not UTF-8 is spelled out as \xFE in the
    // message.
    QVERIFY2(result.err.startsWith("lexiweave-cli: nowhere\\xFE.txt: No such file or directory\n"), result.err.constData());
    QCOMPARE(result.exitCode, 1);
}

void CliFailuresTest::failuresSayWhy_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedErr");

    // The numbers up to 400000 take about 2.7 MB, well over the 1 MB limit below. big.txt is
    // written before prlimit starts, so the limit does not hit it.
    const QString big = QStringLiteral("seq 1 400000 > big.txt; printf old > out.txt; ");
    QTest::newRow("file too large, result over 1 MB")
        << big + "prlimit --fsize=1000000 \"$CLI\" sort big.txt -o out.txt; echo $?; cat out.txt; ls -A"
        << QByteArray("lexiweave-cli: out.txt: File too large\n");
    // Every write to /dev/full fails as on a full disk, while opening it succeeds.
    QTest::newRow("full device") << big + "\"$CLI\" sort big.txt -o /dev/full; echo $?; cat out.txt; ls -A"
                                 << QByteArray("lexiweave-cli: /dev/full: No space left on device\n");
    // The status goes to standard error here, which is why "1" follows the message and is missing
    // from the expected output.
    QTest::newRow("standard output closed") << big + "\"$CLI\" sort big.txt >&-; echo $? >&2; cat out.txt; ls -A"
                                            << QByteArray("lexiweave-cli: standard output: Bad file descriptor\n1\n");
    QTest::newRow("standard input closed") << big + "\"$CLI\" sort <&-; echo $?; cat out.txt; ls -A"
                                           << QByteArray("lexiweave-cli: standard input: Bad file descriptor\n");
}

void CliFailuresTest::failuresSayWhy()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedErr);

    const CliRun result = script(command);
    QCOMPARE(result.err, expectedErr);
    // The status, then the old file untouched, with nothing left beside it.
    const QByteArray status = command.contains(u">&-") ? QByteArray() : QByteArray("1\n");
    // "old" has no line break, so the listing of ls follows it directly. ls -A would also show
    // hidden leftovers.
    QCOMPARE(result.out, status + "old" + "big.txt\nout.txt\n");
}

void CliFailuresTest::informationThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("arguments");

    QTest::newRow("--help") << "--help";
    QTest::newRow("--list") << "--list";
    QTest::newRow("--version") << "--version";
    QTest::newRow("--completion") << "--completion bash";
    QTest::newRow("TOOL --help") << "column --help";
}

void CliFailuresTest::informationThatCannotBeWritten()
{
    QFETCH(QString, arguments);

    // A completion script installed onto a full disk must not come out
    // empty without a word.
    const CliRun result = script(QStringLiteral("\"$CLI\" %1 > /dev/full; echo $?; \"$CLI\" %1 >&-; echo $?")
                                     .arg(arguments));
    // arg fills both places of %1: the first status comes from the full device, the second from
    // the closed stream, and the messages below keep that order.
    QCOMPARE(result.out, QByteArray("1\n1\n"));
    QCOMPARE(result.err, QByteArray("lexiweave-cli: standard output: No space left on device\n"
                                    "lexiweave-cli: standard output: Bad file descriptor\n"));
}

void CliFailuresTest::unreadableFileSaysPermissionDenied()
{
    // Root enters every folder: the program then runs as nobody.
    QString as;
    if (::geteuid() == 0) {
        as = QStringLiteral("setpriv --reuid=nobody --regid=nogroup --clear-groups ");
        // A QTemporaryDir is open to its owner alone. Others need the right to pass through it, or
        // nobody would be stopped here and not at the locked folder.
        QVERIFY(QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    }
    // The folder is locked after f.txt is written and opened again at the end, so that it can be
    // removed. The prefix applies to the program alone; the shell keeps its own rights.
    const CliRun result = script(QStringLiteral("mkdir locked; printf x > locked/f.txt; chmod 000 locked; ") + as
                                 + QStringLiteral("\"$CLI\" sort locked/f.txt; echo $?; chmod 700 locked"));
    QCOMPARE(result.err, QByteArray("lexiweave-cli: locked/f.txt: Permission denied\n"));
    QCOMPARE(result.out, QByteArray("1\n"));
}

// A TMPDIR that names no folder is where temporary files cannot be made: the
// run fails and names it, and nothing is written anywhere else (the root,
// above all, which "" + "/name" names).
void CliFailuresTest::temporaryFolderThatIsNone_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("temporary"); // in the test's folder
    QTest::addColumn<QString>("expectedErr"); // %1: TMPDIR

    // Filled in two steps: the rows pass "%1" for the first place, which puts the marker back, and
    // the test replaces it with the real folder, unknown until init has run.
    const QString spill = QStringLiteral("lexiweave-cli: %2: cannot make a temporary file in \"%1\": %3\n");
    const QString exchange =
        QStringLiteral("lexiweave-cli: remove-accents: line 338 of Lexiweave2021/08/31.Form1.PushButton2_Click: Cannot "
                       "create a folder for the accent converter's files in \"%1\": %2\n");
    // The test's input of 3000 numbers is nearly 14 KB, so a budget of 1K forces both tools to
    // turn to temporary files.
    for (const char *tool : {"sort", "dedupe"}) {
        QTest::addRow("%s: missing", tool) << QStringLiteral("\"$CLI\" %1 --memory 1K in.txt -o out.txt").arg(tool)
                                           << "missing" << spill.arg(QStringLiteral("%1"), tool, "No such file or directory");
        QTest::addRow("%s: a file", tool) << QStringLiteral("\"$CLI\" %1 --memory 1K in.txt -o out.txt").arg(tool)
                                          << "in.txt" << spill.arg(QStringLiteral("%1"), tool, "Not a directory");
    }
    QTest::newRow("remove-accents: missing") << "\"$CLI\" remove-accents --exact in.txt -o out.txt"
                                             << "missing" << exchange.arg(QStringLiteral("%1"), "No such file or directory");
}

void CliFailuresTest::temporaryFolderThatIsNone()
{
    QFETCH(QString, command);
    QFETCH(QString, temporary);
    QFETCH(QString, expectedErr);

    // Taken before the run, as the root's content differs from machine to machine and can only be
    // compared with itself.
    const QStringList rootBefore = QDir::root().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(script(QStringLiteral("seq 1 3000 > in.txt; printf old > out.txt")).exitCode, 0);
    const QString folder = file(temporary);
    // The assignment stands directly before the program, so TMPDIR changes for this one command.
    // Filling both places in one call keeps a % in the folder's name from being replaced.
    const CliRun run = script(QStringLiteral("TMPDIR='%1' %2").arg(folder, command));
    QCOMPARE(QString::fromUtf8(run.err), expectedErr.arg(folder));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(contentOf(QStringLiteral("out.txt")), QByteArray("old"));
    // Folders are listed too: the program must not create the missing TMPDIR on its own.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"in.txt", "out.txt"}));
    QCOMPARE(QDir::root().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), rootBefore);
}

QTEST_GUILESS_MAIN(CliFailuresTest)
#include "tst_cli_failures.moc"
