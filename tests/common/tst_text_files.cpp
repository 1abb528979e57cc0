/*
 * Exercises the reading, writing, removing and finding of text files against the real file system
 * of a Unix platform, since modes, links, pipes, size limits and signals cannot be imitated in
 * memory. Each test puts raw bytes in a fresh folder, calls a routine, and compares the text or
 * the bytes on disk with what is expected. Writes that fail or are interrupted are also judged by
 * the folder's listing, hidden files included, so that a leftover temporary file is noticed.
 * Expected failures arrive as Failure exceptions, and some tests compare their description word
 * for word.
 */
#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/termination_signals.h"
#include "common/text_files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

using namespace lexiweave;

// The file routines on real files in a temporary folder.
class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // Not a test: Qt Test calls it before each test function and before each row of its data. A
    // slot ending in _data feeds the slot of the same name without that ending.
    void init();
    void readsBytesAsText_data();
    void readsBytesAsText();
    void missingPathReadsAsEmptyText();
    void unreadablePathsFail();
    void namesInMessagesShowControlCharacters();
    void filesOfNoSizeAreRead();
    void writeReplacesWholeFileWithUtf8();
    void writeThatCannotHappenFailsAndKeepsTheOldFile();
    void writeFailureNamesTheSystemsReason();
    void writeKeepsModeAndLink();
    void writeOfEitherDurabilityReplacesTheText_data();
    void writeOfEitherDurabilityReplacesTheText();
    void writeTakesAnyNameTheSystemAllows_data();
    void writeTakesAnyNameTheSystemAllows();
    void signalWhileWritingLeavesNoTrace_data();
    void signalWhileWritingLeavesNoTrace();
    void writeThenReadKeepsEveryCharacter();
    void removeFile();
    void fileExists();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    void writeBytes(const QString &name, const QByteArray &bytes);

    // Replaced by init(); destroying the old QTemporaryDir removes its folder with all that a test
    // left in it.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Because every row starts with an empty folder, tests may reuse names such as out.txt and may
// compare the whole listing of the folder.
void TextFilesTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Writes through QFile, not through the routines under test, so that a fault in those cannot hide
// itself. The file is closed when the helper returns, so the bytes are then there to be read. A
// failed check here only leaves the helper, though the running test is still marked as failed.
void TextFilesTest::writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Exact code units: QString::fromUtf16 would drop a leading byte-order mark.
static QString units(std::initializer_list<char16_t> codes)
{
    // Appending unit by unit keeps zeros and lone surrogates too: {'a', 0, 'b'} gives a string of
    // three units.
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

void TextFilesTest::readsBytesAsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // A file that exists but holds nothing is expected to read as the words "empty file", whereas
    // a missing path reads as an empty string.
    QTest::newRow("zero bytes") << QByteArray() << "empty file";
    // Lengths are passed wherever the bytes hold a zero, which would otherwise end the array
    // early. The literal is split after the mark because "\xFEA" would be taken as one longer
    // hexadecimal escape.
    QTest::newRow("UTF-16 with mark kept") << QByteArray("\xFF\xFE" "A\0B\0", 6) << units({0xFEFF, 'A', 'B'});
    QTest::newRow("odd last byte dropped") << QByteArray("\xFF\xFE" "A\0B", 5) << units({0xFEFF, 'A'});
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << units({0xFEFF});
    // Low byte first, 00 D8 is the unit 0xD800: half of a pair with nothing after it, kept as it
    // stands and not replaced.
    QTest::newRow("UTF-16 lone surrogate kept") << QByteArray("\xFF\xFE\x00\xD8", 4) << units({0xFEFF, 0xD800});
    QTest::newRow("UTF-16 high byte first, mark kept") << QByteArray("\xFE\xFF\0A\0B", 6) << units({0xFEFF, 'A', 'B'});
    QTest::newRow("UTF-16 high byte first, odd last byte dropped") << QByteArray("\xFE\xFF\0A\0", 5)
                                                                   << units({0xFEFF, 'A'});
    // High byte first, D8 3D DE 00 gives the units 0xD83D and 0xDE00, which together are U+1F600.
    QTest::newRow("UTF-16 high byte first, pair outside the BMP") << QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6)
                                                                  << units({0xFEFF, 0xD83D, 0xDE00});
    // 254 or 255 without the rest of a mark is Windows-1252 text (þ, ÿ).
    QTest::newRow("single byte 255") << QByteArray("\xFF") << QString::fromUtf8("ÿ");
    QTest::newRow("single byte 254") << QByteArray("\xFE") << QString::fromUtf8("þ");
    QTest::newRow("Windows-1252 beginning with thorn") << QByteArray("\xFE" "etta \xE9") << QString::fromUtf8("þetta é");
    QTest::newRow("Windows-1252 beginning with y diaeresis") << QByteArray("\xFF" "e") << QString::fromUtf8("ÿe");
    QTest::newRow("UTF-8 with line breaks") << QByteArray("a\r\nb\nc\r") << "a\r\nb\nc\r";
    QTest::newRow("UTF-8 accents and emoji") << QByteArray("Cr\xC3\xA8me \xF0\x9F\x98\x80") << QString::fromUtf8("Crème 😀");
    QTest::newRow("UTF-8 byte-order mark kept") << QByteArray("\xEF\xBB\xBFx") << units({0xFEFF, 'x'});
    // The byte 80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a control
    // character in the second.
    QTest::newRow("Windows-1252 when not UTF-8") << QByteArray("caf\xE9 \x80 5") << QString::fromUtf8("café € 5");
    // A last byte that could begin a UTF-8 sequence is still Windows-1252
    // text: nothing at the end is dropped.
    QTest::newRow("Windows-1252 ending in e acute") << QByteArray("caf\xE9") << QString::fromUtf8("café");
    QTest::newRow("Windows-1252 ending in e grave") << QByteArray("p\xE8") << QString::fromUtf8("pè");
    QTest::newRow("Windows-1252 ending in a acute") << QByteArray("est\xE1") << QString::fromUtf8("está");
    QTest::newRow("Windows-1252 ending in o acute") << QByteArray("avi\xF3") << QString::fromUtf8("avió");
    QTest::newRow("Windows-1252 ending in c cedilla") << QByteArray("gar\xE7") << QString::fromUtf8("garç");
    QTest::newRow("Windows-1252 ending in capital E acute") << QByteArray("CAF\xC9") << QString::fromUtf8("CAFÉ");
    QTest::newRow("Windows-1252 ending in sharp s") << QByteArray("Fu\xDF") << QString::fromUtf8("Fuß");
    QTest::newRow("single byte 239") << QByteArray("\xEF") << QString::fromUtf8("ï");
    // One fault decides for the whole file: C3 A9 alone would be é, but the unfinished C3 after it
    // makes all three bytes Windows-1252.
    QTest::newRow("UTF-8 then a cut-off sequence") << QByteArray("\xC3\xA9\xC3") << QString::fromUtf8("Ã©Ã");
    QTest::newRow("cut-off four-byte sequence") << QByteArray("x\xF0\x9F\x98") << QString::fromUtf8("xðŸ˜");
    QTest::newRow("cut-off UTF-8 byte-order mark") << QByteArray("\xEF\xBB") << QString::fromUtf8("ï»");
    QTest::newRow("NUL bytes kept") << QByteArray("a\0b", 3) << units({'a', 0, 'b'});
    // Large files are decoded as they are read, a piece at a time.
    const QByteArray lines = QByteArray("ab\r\n\xC3\xA9 \xC3\xB8\n").repeated(200'000);
    // Ten bytes a line, 200,000 times, make 2,000,000 bytes. The two-byte characters in every line
    // give a decoder working in pieces many chances to meet one cut in two.
    QTest::newRow("megabytes of UTF-8") << lines << QString::fromUtf8(lines);
    // The fault is the very last byte, so whatever was already decoded as UTF-8 must be given up
    // and the text read again from its start as Windows-1252.
    QTest::newRow("Windows-1252 after megabytes of UTF-8")
        << lines + "\xE9" << QString::fromLatin1(lines + "\xE9"); // these bytes mean the same in both
}

void TextFilesTest::readsBytesAsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    writeBytes("in.txt", bytes);
    QCOMPARE(ReadTextFile(path("in.txt")), expected);
}

void TextFilesTest::missingPathReadsAsEmptyText()
{
    QCOMPARE(ReadTextFile(path("absent.txt")), QString());
    // QCOMPARE takes a null and an empty QString as equal, so these checks do not tell which of
    // the two is returned.
    QCOMPARE(ReadTextFile(QString()), QString());
}

void TextFilesTest::unreadablePathsFail()
{
    QVERIFY(QDir(m_folder->path()).mkdir("folder.txt"));
    QVERIFY_THROWS_EXCEPTION(Failure, ReadTextFile(path("folder.txt")));

    writeBytes("locked.txt", "secret");
    // No permission at all, mode 0, so that even the owner may not open the file.
    QFile(path("locked.txt")).setPermissions(QFileDevice::Permissions());
    // Skipped only here, after the check on the folder, which holds for root as well.
    if (geteuid() == 0)
        QSKIP("Running as root: file permissions do not stop reading");
    QVERIFY_THROWS_EXCEPTION(Failure, ReadTextFile(path("locked.txt")));
}

void TextFilesTest::namesInMessagesShowControlCharacters()
{
    // A name that would colour the terminal or break the line of a message.
    const QString name = QStringLiteral("a\x1B[31m\tb\u0085.txt");
    // A folder of that name makes both reading and writing fail, so one name serves for both
    // messages.
    QVERIFY(QDir(m_folder->path()).mkdir(name));
    try {
        ReadTextFile(path(name));
        // Reached only if nothing was thrown; without it, a read that succeeds would pass
        // unnoticed.
        QFAIL("a folder was read");
    } catch (const Failure &failure) {
        // Each control character appears as \x and two upper-case hexadecimal digits: the tab as
        // \x09, and U+0085, beyond ASCII, as \x85. The rest of the name is unchanged.
        QCOMPARE(failure.description(), QStringLiteral("Path/File access error: \"%1\" is a folder, not a file")
                                            .arg(path(QStringLiteral("a\\x1B[31m\\x09b\\x85.txt"))));
    }
    try {
        WriteTextFile(u"x", path(name));
        QFAIL("a folder was written");
    } catch (const Failure &failure) {
        QCOMPARE(failure.description(), QStringLiteral("Cannot write \"%1\": it is not an ordinary file")
                                            .arg(path(QStringLiteral("a\\x1B[31m\\x09b\\x85.txt"))));
    }
}

void TextFilesTest::filesOfNoSizeAreRead()
{
    // Sizes say 0 here, yet there is text: only reading tells.
    const QString status = ReadTextFile(QStringLiteral("/proc/self/status"));
    // On failure the message shows the first 40 characters of what was read instead.
    QVERIFY2(status.startsWith(u"Name:"), qPrintable(status.left(40)));

    const QByteArray pipe = QFile::encodeName(path("pipe"));
    QVERIFY(mkfifo(pipe.constData(), 0600) == 0);
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
    // thread of its own; on the test's thread it would wait forever. Closing its end is what gives
    // the reader the end of the file.
    std::thread writer([&pipe] {
        const int handle = ::open(pipe.constData(), O_WRONLY);
        [[maybe_unused]] const ssize_t written = ::write(handle, "from a pipe", 11);
        ::close(handle);
    });
    const QString fromPipe = ReadTextFile(path("pipe"));
    // Joined before the comparison: a failing QCOMPARE returns at once, and destroying a thread
    // not yet joined ends the program.
    writer.join();
    QCOMPARE(fromPipe, QStringLiteral("from a pipe"));
}

void TextFilesTest::writeReplacesWholeFileWithUtf8()
{
    // Much longer than the five bytes written next, so any old byte left behind would show at the
    // end.
    writeBytes("out.txt", QByteArray(100, 'x'));
    WriteTextFile(QString::fromUtf8("é\r\nb"), path("out.txt"));

    QFile file(path("out.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xC3\xA9\r\nb")); // no mark, no added break
}

void TextFilesTest::writeThatCannotHappenFailsAndKeepsTheOldFile()
{
    // The folder in the path is not made on the way: its absence is a failure.
    QVERIFY_THROWS_EXCEPTION(Failure, WriteTextFile(u"x", path("no-such-folder/out.txt")));

    QVERIFY(QDir(m_folder->path()).mkdir("a-folder"));
    writeBytes("a-folder/inside.txt", "kept");
    QVERIFY_THROWS_EXCEPTION(Failure, WriteTextFile(u"x", path("a-folder")));
    QCOMPARE(ReadTextFile(path("a-folder/inside.txt")), "kept");

    // A special file (here a pipe; /dev/full alike) is refused, never replaced.
    QVERIFY(mkfifo(QFile::encodeName(path("pipe")).constData(), 0600) == 0);
    QVERIFY_THROWS_EXCEPTION(Failure, WriteTextFile(u"x", path("pipe")));
    // Still there and still no ordinary file: the pipe was neither removed nor replaced by one.
    QVERIFY(QFileInfo(path("pipe")).exists() && !QFileInfo(path("pipe")).isFile());
}

void TextFilesTest::writeFailureNamesTheSystemsReason()
{
    // A result larger than every buffer on the way, past the largest file
    // this process may write: the system's reason, the old file untouched,
    // nothing left beside it.
    writeBytes("out.txt", "old");
    QString description;
    {
        struct rlimit old;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with the error "File too large" instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Runs at the end of the block, also when a check returns early. Otherwise the low limit
        // would stay in force for the tests that follow.
        const auto restore = qScopeGuard([&old] {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        struct rlimit small = old;
        // Only the soft limit is lowered, to 1,048,576 bytes; the hard one stays, so an ordinary
        // user may raise it again. The text below needs 3,145,728 bytes, one for each letter.
        small.rlim_cur = 1 << 20;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        try {
            WriteTextFile(QString(3 << 20, u'x'), path("out.txt"));
        } catch (const Failure &failure) {
            description = failure.description();
        }
    }
    // If nothing was thrown, the description is still empty and this comparison fails.
    QCOMPARE(description, QStringLiteral("Cannot write \"%1\": File too large").arg(path("out.txt")));
    QCOMPARE(ReadTextFile(path("out.txt")), QStringLiteral("old"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

void TextFilesTest::writeKeepsModeAndLink()
{
    writeBytes("target.txt", "old");
    // Mode 0604 is an unlikely default, so finding it afterwards shows that it was carried over
    // and not made anew.
    QVERIFY(QFile::setPermissions(path("target.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadOther));
    QVERIFY(QFile::link(path("target.txt"), path("link.txt")));
    // Written through the symbolic link: the link must stay a link, and the new text must land in
    // the file it points to.
    WriteTextFile(u"new", path("link.txt"));
    QVERIFY(QFileInfo(path("link.txt")).isSymLink());
    QCOMPARE(ReadTextFile(path("target.txt")), QStringLiteral("new"));
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(path("target.txt")).constData(), &status) == 0);
    // The mask leaves the permission bits and drops those that give the kind of file.
    QCOMPARE(status.st_mode & 0777, 0604u);
}

void TextFilesTest::writeOfEitherDurabilityReplacesTheText_data()
{
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<QByteArray>("old"); // empty: no file before
    QTest::addColumn<bool>("hardLinked"); // written over the old text in the same file

    for (const auto &[durability, name] : {std::pair{Durability::Synced, "synced"}, {Durability::Scratch, "scratch"}}) {
        QTest::addRow("%s, a new file", name) << durability << QByteArray() << false;
        // The old text has 17 bytes and the new one 6, so a file written over without being
        // shortened would keep a tail.
        QTest::addRow("%s, a file replaced", name) << durability << QByteArray("a longer old text") << false;
        QTest::addRow("%s, a file of two links", name) << durability << QByteArray("a longer old text") << true;
    }
}

void TextFilesTest::writeOfEitherDurabilityReplacesTheText()
{
    QFETCH(Durability, durability);
    QFETCH(QByteArray, old);
    QFETCH(bool, hardLinked);

    if (!old.isEmpty())
        writeBytes("out.txt", old);
    // Both names now stand for one file. Renaming a new file over out.txt would part them and
    // leave the old text under link.txt, which is why both names are read below.
    if (hardLinked)
        QVERIFY(::link(QFile::encodeName(path("out.txt")).constData(), QFile::encodeName(path("link.txt")).constData()) == 0);
    WriteTextFile(u"new \u00E9", path("out.txt"), WrittenBreaks::AsStored, durability);
    for (const char *name : {"out.txt", "link.txt"}) {
        if (!hardLinked && QByteArrayView(name) == "link.txt")
            continue;
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new \xC3\xA9"));
    }
    const QStringList files = hardLinked ? QStringList{"link.txt", "out.txt"} : QStringList{"out.txt"};
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), files);
}

void TextFilesTest::writeTakesAnyNameTheSystemAllows_data()
{
    QTest::addColumn<QString>("name");

    // 255 bytes, the most a name may have; the temporary name beside it is
    // cut to fit, between characters.
    QTest::newRow("255 letters") << QString(255, u'n');
    // One byte and 127 times two make 255. The single letter in front puts the characters at odd
    // offsets, so a cut after an even number of bytes would split one.
    QTest::newRow("two-byte characters") << u'n' + QString(127, u'\u00E9');
}

void TextFilesTest::writeTakesAnyNameTheSystemAllows()
{
    QFETCH(QString, name);

    // Guards the row itself: the limit counts encoded bytes, not characters.
    QCOMPARE(QFile::encodeName(name).size(), 255);
    // The first round makes the file and the second replaces it, as the two may take different
    // ways.
    for (const QString &text : {QStringLiteral("made"), QStringLiteral("replaced")}) {
        WriteTextFile(text, path(name));
        QCOMPARE(ReadTextFile(path(name)), text);
    }
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TextFilesTest::signalWhileWritingLeavesNoTrace_data()
{
    QTest::addColumn<bool>("hardLinked");

    QTest::newRow("a file of one link") << false;
    QTest::newRow("a file of two links, written in place") << true;
}

void TextFilesTest::signalWhileWritingLeavesNoTrace()
{
    QFETCH(bool, hardLinked);

    // In a child, as the command line does: signals held while a file is
    // replaced. One arrives in the middle of the writing: the child dies of
    // it, after the old file is back as it was and nothing is left beside it.
    writeBytes("out.txt", "old");
    const QStringList files = hardLinked ? QStringList{"link.txt", "out.txt"} : QStringList{"out.txt"};
    if (hardLinked)
        QVERIFY(::link(QFile::encodeName(path("out.txt")).constData(), QFile::encodeName(path("link.txt")).constData()) == 0);
    const QByteArray target = QFile::encodeName(path("out.txt"));
    // The signal is meant to kill, so it must strike a child; the parent lives on to look at the
    // folder.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        holdTerminationSignalsInSections();
        {
            // The block sets the lifetime of the replacement: a refused write leads to the closing
            // brace, where it is destroyed, and the child must have died of the signal before the
            // line after it.
            FileReplacement file(target, QStringLiteral("out.txt"));
            file.write("new, in part");
            ::raise(SIGTERM);
            // The child leaves by _exit, which runs no destructors or exit handlers, so it neither
            // removes the folder the parent still needs nor goes on with the remaining tests.
            if (file.write(" and more"))
                ::_exit(3); // the signal did not stop the writing
        }
        ::_exit(4); // the signal did not end the program
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // On failure the raw status is shown: on Linux, leaving with 3 gives 768 and with 4 gives
    // 1024, while death by SIGTERM alone gives 15.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM, qPrintable(QString::number(status)));
    QCOMPARE(ReadTextFile(path("out.txt")), QStringLiteral("old"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), files);
}

void TextFilesTest::writeThenReadKeepsEveryCharacter()
{
    // The count of 15 units is needed because the text holds a zero, where fromUtf16 would
    // otherwise stop. The emoji counts as two units.
    const QString text = QString::fromUtf16(u"a\u00A0b\r\n\tc\r\u2028\U0001F600\0end", 15);
    WriteTextFile(text, path("round.txt"));
    QCOMPARE(ReadTextFile(path("round.txt")), text);
}

void TextFilesTest::removeFile()
{
    RemoveFile(path("absent.txt")); // nothing happens, nothing is shown

    writeBytes("plain.txt", "x");
    RemoveFile(path("plain.txt"));
    QVERIFY(!QFile::exists(path("plain.txt")));

    writeBytes("read-only.txt", "x");
    // On Unix, removing a file depends on the permissions of its folder, so a read-only file can
    // go without a change of its mode.
    QVERIFY(QFile(path("read-only.txt")).setPermissions(QFileDevice::ReadOwner));
    RemoveFile(path("read-only.txt"));
    QVERIFY(!QFile::exists(path("read-only.txt")));
}

void TextFilesTest::fileExists()
{
    writeBytes("here.txt", "");
    QVERIFY(FileExists(path("here.txt")));
    // A folder counts as existing too, so a true answer does not promise that the path can be read
    // as text.
    QVERIFY(FileExists(m_folder->path()));
    QVERIFY(!FileExists(path("absent.txt")));
    QVERIFY(!FileExists(QString()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_text_files.moc"
