#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// How lexiweave-cli reads what it is given: a byte-order mark however its
// bytes arrive, UTF-8 with a few stray bytes kept as they came, and the
// characters UTF-8 has no form for written one way by every tool.
class CliReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void signatureHoweverItArrives_data();
    void signatureHoweverItArrives();
    void strayBytesAreKept_data();
    void strayBytesAreKept();
    void loneSurrogatesAreSaid_data();
    void loneSurrogatesAreSaid();

private:
    QString file(const QString &name) const { return m_folder->filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray contentOf(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void CliReadingTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void CliReadingTest::write(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

QByteArray CliReadingTest::contentOf(const QString &name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
}

// "héllo wörld" and a break in UTF-16, low byte first, after its mark.
static const QByteArray utf16Text = QByteArray("h\0\xE9\0l\0l\0o\0 \0w\0\xF6\0r\0l\0d\0\n\0", 24);

void CliReadingTest::signatureHoweverItArrives_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("rest");

    // The tools that cut a long line may hand out a block as soon as the
    // input pauses: the mark must not be read as text when it pauses there.
    for (const char *tool : {"break-every --every 5", "remove-line-breaks", "column --delimiter o --column 0"}) {
        QTest::addRow("%s, the mark alone", tool) << QString::fromLatin1(tool) << QByteArray("\xFF\xFE") << utf16Text;
        QTest::addRow("%s, half of the mark", tool)
            << QString::fromLatin1(tool) << QByteArray("\xFF") << QByteArray("\xFE") + utf16Text;
        QTest::addRow("%s, the mark then a byte 80-BF", tool)
            << QString::fromLatin1(tool) << QByteArray("\xFF\xFE") << QByteArray("\x80\x00\n\x00", 4);
        QTest::addRow("%s, UTF-8 mark in three writes", tool)
            << QString::fromLatin1(tool) << QByteArray("\xEF\xBB") << QByteArray("\xBF" "h\xC3\xA9llo w\xC3\xB6rld\n");
    }
}

// The same bytes, in one write or with a pause after the first: the same result.
void CliReadingTest::signatureHoweverItArrives()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, rest);

    write(QStringLiteral("first"), first);
    write(QStringLiteral("rest"), rest);
    const CliRun whole = runCli(tool.split(u' '), first + rest);
    const CliRun paused = runCliScript(
        QStringLiteral("{ cat first; sleep 0.3; cat rest; } | \"$CLI\" %1").arg(tool), m_folder->path());
    QCOMPARE(paused.err, whole.err);
    QCOMPARE(paused.out, whole.out);
    QCOMPARE(paused.exitCode, whole.exitCode);
    QVERIFY2(!whole.out.contains("\xC3\xBF"), whole.out.constData()); // no ÿ from a mark read as Windows-1252
}

void CliReadingTest::strayBytesAreKept_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // standard output, or the file for -i
    QTest::addColumn<QByteArray>("expectedErr");

    const auto kept = [](const char *subject, int at) {
        return QStringLiteral("lexiweave-cli: %1: byte %2 is not UTF-8: it and any like it are kept as they are\n")
            .arg(QLatin1StringView(subject), QString::number(at))
            .toUtf8();
    };
    QTest::newRow("in place, every byte back but those the tool changed")
        << QStringLiteral("\"$CLI\" case --to lower -i f") << QByteArray("Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e\nna\xC3\xAFve \xFF\n")
        << QByteArray("cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\nna\xC3\xAFve \xFF\n")
        << QByteArray("lexiweave-cli: case: f: byte 23 is not UTF-8: it and any like it are kept as they are\n");
    // A log being written: its last character is not all there yet.
    QByteArray log;
    for (int line = 0; line < 2000; ++line)
        log += QStringLiteral("запись %1\n").arg(line).toUtf8();
    log += "\xD0";
    QTest::newRow("a log cut inside a character, in blocks")
        << QStringLiteral("\"$CLI\" remove-containing --containing DEBUG f") << log << log + "\n"
        << QByteArray("lexiweave-cli: remove-containing: ") + kept("f", int(log.size() - 1)).sliced(15);
    QTest::newRow("a log cut inside a character, whole")
        << QStringLiteral("\"$CLI\" number f | tail -n 1") << log << QByteArray("2001\xD0\n")
        << QByteArray("lexiweave-cli: number: ") + kept("f", int(log.size() - 1)).sliced(15);
    QTest::newRow("from a pipe, sorted")
        << QStringLiteral("\"$CLI\" sort < f") << QByteArray("b\xC3\xA9\xC3\xA8\na\xFF\n")
        << QByteArray("a\xFF\nb\xC3\xA9\xC3\xA8\n")
        << QByteArray("lexiweave-cli: sort: ") + kept("standard input", 7).sliced(15);
    QByteArray many;
    for (int line = 0; line < 400; ++line)
        many += QStringLiteral("%1 é\n").arg(999 - line).toUtf8();
    many += "0 \xFF\n";
    QByteArray sorted;
    sorted += "0 \xFF\n";
    for (int line = 399; line >= 0; --line)
        sorted += QStringLiteral("%1 é\n").arg(999 - line).toUtf8();
    QTest::newRow("beyond memory, sorted")
        << QStringLiteral("\"$CLI\" sort --memory 1K f") << many << sorted
        << QByteArray("lexiweave-cli: sort: ") + kept("f", int(many.size() - 2)).sliced(15);
    // Two letters of Windows-1252 that happen to make UTF-8 do not make the
    // text UTF-8: its bytes that are not outnumber them.
    QTest::newRow("Windows-1252 with a pair that is UTF-8")
        << QStringLiteral("\"$CLI\" case --to upper -i f") << QByteArray("GRU\xDF\xBB caf\xE9\n")
        << QByteArray("GRUSS\xBB CAF\xC9\n")
        << QByteArray("lexiweave-cli: case: f: read as Windows-1252: byte 9 is not UTF-8\n");
    // No UTF-8 of two bytes or more anywhere: Windows-1252 throughout, as ever.
    QTest::newRow("Windows-1252 throughout")
        << QStringLiteral("\"$CLI\" case --to upper -i f") << QByteArray("caf\xE9\nna\xEFve\n")
        << QByteArray("CAF\xC9\nNA\xCFVE\n")
        << QByteArray("lexiweave-cli: case: f: read as Windows-1252: byte 3 is not UTF-8\n");
}

void CliReadingTest::strayBytesAreKept()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, expectedErr);

    write(QStringLiteral("f"), input);
    const CliRun run = runCliScript(script, m_folder->path());
    QCOMPARE(run.err, expectedErr);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(script.contains(u"-i f") ? contentOf(QStringLiteral("f")) : run.out, expected);
}

void CliReadingTest::loneSurrogatesAreSaid_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<QByteArray>("expected");

    // "b", a high half alone, "a", a low half alone: UTF-8 has no form for either.
    QTest::newRow("sort") << QStringList{"sort"} << QByteArray("b\xEF\xBF\xBD\n\xEF\xBF\xBD" "a\n");
    QTest::newRow("case") << QStringList{"case", "--to", "upper"} << QByteArray("B\xEF\xBF\xBD\n\xEF\xBF\xBD" "A\n");
    QTest::newRow("number") << QStringList{"number"} << QByteArray("1b\xEF\xBF\xBD\n2\xEF\xBF\xBD" "a\n");
    QTest::newRow("remove-accents") << QStringList{"remove-accents"} << QByteArray("b\xEF\xBF\xBD\n\xEF\xBF\xBD" "a\n");
    QTest::newRow("remove-empty, in blocks")
        << QStringList{"remove-empty"} << QByteArray("b\xEF\xBF\xBD\n\xEF\xBF\xBD" "a\n");
}

// Never a silent question mark: U+FFFD, and one notice.
void CliReadingTest::loneSurrogatesAreSaid()
{
    QFETCH(QStringList, tool);
    QFETCH(QByteArray, expected);

    const QByteArray input("\xFF\xFE" "b\0\x00\xD8\n\0\x00\xDC" "a\0\n\0", 14);
    const CliRun run = runCli(tool, input);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err,
             QByteArray("lexiweave-cli: standard output: 2 lone surrogates (halves of UTF-16 pairs) written as U+FFFD\n"));
    QCOMPARE(run.exitCode, 0);
}

QTEST_GUILESS_MAIN(CliReadingTest)
#include "tst_cli_reading.moc"
