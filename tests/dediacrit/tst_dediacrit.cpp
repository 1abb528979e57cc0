/*
 * Runs the built converter as a separate process and judges it by its exit code, its standard
 * error and the file it leaves. Each test makes a temporary folder, puts "Input.txt" there (or a
 * folder of that name, or nothing), calls runConverter and compares the ConverterRun it gets back.
 * The expected bytes come from writtenForm, which uses the same WriteTextFile as removesAccents
 * uses for its input. The rows cover the conversion itself, the encodings an input may have, and
 * inputs that cannot be read.
 */
#include "common/text_files.h"
#include "support/cli_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// The real Dediacrit program, built beside this test, run on "Input.txt"
// files in a folder of the test's own.
class DediacritTest : public QObject
{
    Q_OBJECT

private slots:
    void removesAccents_data();
    void removesAccents();
    void readsEveryInputForm_data();
    void readsEveryInputForm();
    void missingOrUnreadableInput_data();
    void missingOrUnreadableInput();
};

struct ConverterRun
{
    // Stays -1 when the program did not start, ran out of time or crashed, so neither a check for
    // 0 nor one for a positive code takes that for an answer of the program.
    int exitCode = -1;
    QString errors;
    // Kept apart from the bytes, because an output file that is empty and one that does not exist
    // both give an empty array.
    bool wroteOutput = false;
    QByteArray output;
};

static ConverterRun runConverter(const QString &folder)
{
    QProcess process;
    // The program gets no arguments; the working folder is what leads it to this test's files.
    process.setWorkingDirectory(folder);
    process.start(programFolder() + QStringLiteral("/Dediacrit"), {});
    ConverterRun run;
    // Waits up to two minutes, as some rows hold megabytes. If time runs out, the QProcess
    // destructor ends the program on return.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    QFile output(QDir(folder).filePath(QStringLiteral("Output.txt")));
    run.wroteOutput = output.exists();
    if (output.open(QIODevice::ReadOnly))
        run.output = output.readAll();
    return run;
}

static QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

static void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check returns from this helper only; the calling test carries on, already marked as
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The exact bytes that the program's own writer makes of a text.
static QByteArray writtenForm(const QString &text)
{
    // The folder is deleted when this function returns, so the bytes are read before that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("expected.txt"));
    WriteTextFile(text, path);
    return fileBytes(path);
}

static QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text.append(QChar(code));
    return text;
}

void DediacritTest::removesAccents_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sentence") << QStringLiteral("Crème brûlée à São Paulo, Łódź, Øresund, Ærø")
                              << QStringLiteral("Creme brulee a Sao Paulo, Lodz, Oresund, Æro");
    // Stroked letters have no canonical decomposition, so taking marks away is not enough for
    // them. ǿ needs both steps: it decomposes to ø and an acute, and the ø then becomes o.
    QTest::newRow("stroked and barred letters") << QStringLiteral("øØłŁđĐħĦŧŦ ǿ") << QStringLiteral("oOlLdDhHtT o");
    // The ligature ﬁ has a compatibility decomposition only, and must stay. Ð, the eth, looks like
    // the Đ of the row before but is another letter and stays too.
    QTest::newRow("ligatures and sharp s stay") << QStringLiteral("æÆœŒßẞﬁ Ð ð þ") << QStringLiteral("æÆœŒßẞﬁ Ð ð þ");
    QTest::newRow("line breaks of every kind") << QStringLiteral("é\r\nè\rê\në\t\r\n\r\n") << QStringLiteral("e\r\ne\re\ne\t\r\n\r\n");
    QTest::newRow("digits and punctuation") << QStringLiteral("0123 ¡¿«»—…°±² ½ ‰ € ~^`´¨")
                                            << QStringLiteral("0123 ¡¿«»—…°±² ½ ‰ € ~^`´¨");
    QTest::newRow("stacked accents") << QStringLiteral("ǖ ṩ Ǻ ệ Ắ") << QStringLiteral("u s A e A");
    QTest::newRow("other scripts") << QStringLiteral("Tiếng Việt, Ελληνικά ά ΐ Ώ, й ё, Å")
                                   << QStringLiteral("Tieng Viet, Ελληνικα α ι Ω, и е, A");
    QTest::newRow("decomposed accents") << QStringLiteral("e\u0301 a\u0300\u0323 \u0301x") << QStringLiteral("e a x");
    QTest::newRow("CJK unchanged") << QStringLiteral("日本語の文章、漢字。한국어 中文 ｶﾀｶﾅ") << QStringLiteral("日本語の文章、漢字。한국어 中文 ｶﾀｶﾅ");
    // Normalising would change each of these: U+F900 to another ideograph, the two jamo to one
    // syllable, U+212A to K and U+2126 to Ω. None carries an accent, so none may change.
    QTest::newRow("no normalising without accents") << QStringLiteral("\uF900 \u1100\u1161 \u212A \u2126")
                                                    << QStringLiteral("\uF900 \u1100\u1161 \u212A \u2126");
    // Canonical decomposition splits the syllable into jamo, so it has to be whole again once the
    // mark is gone.
    QTest::newRow("Hangul keeps its syllable") << QStringLiteral("가\u0301") << QStringLiteral("가");
    // The variation selector U+FE0F is a nonspacing mark by category, just like an accent, yet it
    // must stay.
    QTest::newRow("emoji") << QStringLiteral("😀👍🏽 🇫🇷 ❤️ 1️⃣ 👩‍💻") << QStringLiteral("😀👍🏽 🇫🇷 ❤️ 1️⃣ 👩‍💻");
    // U+1109A is U+11099 with a nonspacing mark. U+1D15E decomposes too, but its second part,
    // U+1D165, is a spacing mark, so the character stays as it was.
    QTest::newRow("accent outside the BMP") << QStringLiteral("\U0001109A\U0001D15E") << QStringLiteral("\U00011099\U0001D15E");
    // U+1D165 has combining class 216 and U+1D16D has 226. Canonical order puts the lower class
    // first, so the two change places when the acute between them goes.
    QTest::newRow("spacing marks put in order")
        << QStringLiteral("a\u0301\U0001D16D\U0001D165") << QStringLiteral("a\U0001D165\U0001D16D");
    QTest::newRow("replacement characters") << QStringLiteral("a\uFFFDé\uFFFD") << QStringLiteral("a\uFFFDe\uFFFD");
    QTest::newRow("NUL characters") << units({u'a', 0, 0xE9, 0}) << units({u'a', 0, u'e', 0});
    QTest::newRow("long run of marks") << QStringLiteral("a") + QString(QChar(0x301)).repeated(100000) + QStringLiteral("b")
                                       << QStringLiteral("ab");
    QTest::newRow("empty") << QString() << QString();
    // Megabytes, converted in parts cut after line feeds: marks right after
    // a line feed go with it, whichever part they fall into, and CR LFs,
    // pairs and marks stay whole across the cuts.
    const qsizetype lines = 300000;
    QTest::newRow("large text, marks after line feeds")
        << QStringLiteral("́̂é x\n").repeated(lines) << QStringLiteral("e x\n").repeated(lines);
    QTest::newRow("large text, CR LFs, pairs and stacked accents")
        << QStringLiteral("ǖ😀𑂚\r\n�ạ́\r").repeated(lines)
        << QStringLiteral("u😀𑂙\r\n�a\r").repeated(lines);
}

void DediacritTest::removesAccents()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Written as the accent tool writes it.
    WriteTextFile(input, folder.filePath(QStringLiteral("Input.txt")));
    const ConverterRun run = runConverter(folder.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    QVERIFY(run.wroteOutput);
    QCOMPARE(run.output, writtenForm(expected));
    // The expected bytes come from the program's own writer; decoding the output as well ties the
    // check to the text itself.
    QCOMPARE(decodeTextBytes(run.output), expected);
}

void DediacritTest::readsEveryInputForm_data()
{
    QTest::addColumn<QByteArray>("inputBytes");
    QTest::addColumn<QString>("expected");

    const QByteArray wideMark("\xFF\xFE", 2);
    // The lengths are given because the bytes contain NULs. After the mark come E9 00, 0D 00, 0A
    // 00 and 41 01: é, CR, LF and Ł (U+0141).
    QTest::newRow("UTF-16 low byte first, mark kept")
        << wideMark + QByteArray("\xE9\x00\r\x00\n\x00\x41\x01", 8) << QStringLiteral("\uFEFFe\r\nL");
    // A lone surrogate cannot be written as UTF-8: it becomes what the
    // program's writer makes of it, the rest is converted.
    QTest::newRow("UTF-16 with a lone surrogate")
        << wideMark + QByteArray("\xE9\x00\x00\xD8\x78\x00", 6) << QStringLiteral("\uFEFFe") + QChar(0xD800) + u'x';
    // Without its mark, the lone high surrogate would pair with the lone low one.
    QTest::newRow("UTF-16 with a mark between lone surrogates")
        << wideMark + QByteArray("\x00\xD8\x01\x03\x7A\xDF\x78\x00", 8)
        << QStringLiteral("\uFEFF\uFFFD") + QChar(0xDF7A) + u'x';
    // E8 would lead a three-byte UTF-8 sequence, but an "m" follows, so the bytes are no UTF-8; 80
    // is the euro sign in Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("Cr\xE8me \x80 \xF8") << QStringLiteral("Creme € o");
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QStringLiteral("\uFEFFe");
    QTest::newRow("Windows-1252 ending in e acute") << QByteArray("caf\xE9") << QStringLiteral("cafe");
    QTest::newRow("UTF-16 high byte first, mark kept") << QByteArray("\xFE\xFF\x00\xE9\x00x", 6)
                                                       << QStringLiteral("\uFEFFex");
}

void DediacritTest::readsEveryInputForm()
{
    QFETCH(QByteArray, inputBytes);
    QFETCH(QString, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    writeBytes(folder.filePath(QStringLiteral("Input.txt")), inputBytes);
    const ConverterRun run = runConverter(folder.path());
    QCOMPARE(run.exitCode, 0);
    // Only the bytes are compared, with no decoding back as in removesAccents: a lone surrogate
    // need not survive being written.
    QCOMPARE(run.output, writtenForm(expected));
}

void DediacritTest::missingOrUnreadableInput_data()
{
    QTest::addColumn<bool>("inputIsFolder");

    QTest::newRow("no input file") << false;
    QTest::newRow("input is a folder") << true;
}

void DediacritTest::missingOrUnreadableInput()
{
    QFETCH(bool, inputIsFolder);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // With a folder of that name the path exists but cannot be read as a file, a different failure
    // from a missing one.
    if (inputIsFolder)
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Input.txt")));
    const ConverterRun run = runConverter(folder.path());
    // Greater than 0 rather than not 0, so that the -1 of a crash or a timeout does not pass as a
    // reported error.
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.errors.contains(QStringLiteral("Input.txt")), qPrintable(run.errors));
    QVERIFY(!run.wroteOutput);
    // Hidden entries are listed too, so a temporary file left behind under a dotted name would
    // show up.
    const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(left, inputIsFolder ? QStringList{"Input.txt"} : QStringList());
}

QTEST_GUILESS_MAIN(DediacritTest)
#include "tst_dediacrit.moc"
