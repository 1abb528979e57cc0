#include "support/cli_runner.h"
#include "support/scripted_host.h"
#include "tools/tool_catalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// One table of runs through both front ends: the scripted window host and the
// real lexiweave-cli, which must give the same bytes and the same verdict:
// with --exact the window's result itself; without it the Unix view of the
// same run (the input with one more line break, which ends its last line;
// the result with a line break after it).
class FrontEndsAgreeTest : public QObject
{
    Q_OBJECT

private slots:
    void sameResults_data();
    void sameResults();
    void largeSortAndDedupe_data();
    void largeSortAndDedupe();
};

void FrontEndsAgreeTest::sameResults_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    // Answers stand in the order of the tool's prompts, since the test pairs them with option
    // names by position.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("second");

    // Inputs use CR LF only: that is how both front ends hand text to the tools.
    const QString mixed = QStringLiteral("b\r\n\r\n  \r\nÀ la carte\r\n\u00A0nbsp\r\n\tTab\r\n😀 emoji\r\nb\r\n");
    // The lines have three, three, two and two fields, some of them empty, and the last line has
    // no break.
    const QString columns = QStringLiteral("a;b;c\r\nd;;f\r\n;\r\ng;h");
    QTest::newRow("prefix-suffix") << "Add Prefix/Suffix Into Each Text Line" << mixed << QStringList{"<", ">"} << "";
    // One answer fewer than the row above: the command line then gets only the first option.
    QTest::newRow("prefix only") << "Add Prefix/Suffix Into Each Text Line" << mixed << QStringList{"- "} << "";
    QTest::newRow("remove-line-breaks") << "Remove Line Breaks" << mixed << QStringList() << "";
    QTest::newRow("break-after") << "Add Line Breaks (Text Match Related)" << columns << QStringList{";"} << "";
    QTest::newRow("break-every") << "Add Line Breaks (Characters Count Related)" << mixed << QStringList{"3"} << "";
    QTest::newRow("break-every: not a number") << "Add Line Breaks (Characters Count Related)" << mixed
                                               << QStringList{"three"} << "";
    QTest::newRow("compare") << "Compare Text Lines" << mixed << QStringList() << "b\r\nx\r\n  \r\nÀ la carte";
    QTest::newRow("count") << "Count Characters, Words, Lines" << mixed << QStringList() << "";
    QTest::newRow("column") << "Delimited Column Extractor Tool" << columns << QStringList{";", "2"} << "";
    QTest::newRow("column: missing on a line") << "Delimited Column Extractor Tool" << columns
                                               << QStringList{";", "1"} << "";
    // The added word ends the input without a break, and ß becomes two letters, SS, under
    // Unicode's full upper-case mapping.
    QTest::newRow("case upper") << "Letter Case Converter" << mixed + QStringLiteral("Straße") << QStringList{"UPPER"} << "";
    QTest::newRow("case lower") << "Letter Case Converter" << mixed << QStringList{"LOWER"} << "";
    QTest::newRow("merge") << "Merge Text (Line By Line)" << mixed << QStringList() << "1\r\n\r\n3";
    QTest::newRow("merge: empty second text") << "Merge Text (Line By Line)" << mixed << QStringList() << "";
    QTest::newRow("number") << "Number Each Text Line" << mixed << QStringList() << "";
    QTest::newRow("dedupe") << "Remove Duplicate Lines" << mixed << QStringList() << "";
    QTest::newRow("remove-empty") << "Remove Empty Lines" << mixed << QStringList() << "";
    QTest::newRow("remove-accents") << "Remove Letter Accents" << mixed + QStringLiteral("Crème brûlée") << QStringList() << "";
    QTest::newRow("remove-containing") << "Remove Lines of Text Containing X" << mixed << QStringList{"b"} << "";
    QTest::newRow("sort") << "Sort Text Lines" << mixed << QStringList() << "";
}

void FrontEndsAgreeTest::sameResults()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QStringList, answers);
    QFETCH(QString, second);

    // Runs first because its results, reports and messages are the reference for everything below.
    const ScriptedHost window = runTool(tool, input, answers, second, programFolder());

    const CatalogueEntry *entry = nullptr;
    for (const CatalogueEntry &candidate : toolCatalogue()) {
        if (candidate.name == tool)
            entry = &candidate;
    }
    // Stops the row when the catalogue has no tool of that name, before the pointer is used.
    QVERIFY(entry);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The window's results have CR LF breaks, so the command line is told to write the same.
    QStringList arguments{entry->shortName.toString(), QStringLiteral("--line-breaks"), QStringLiteral("crlf")};
    const QStringList options = entry->promptOptionNames();
    // The loop runs over the answers, so there may be fewer of them than options but never more.
    for (qsizetype i = 0; i < answers.size(); ++i)
        arguments << QStringLiteral("--") + options[i] << answers[i];
    // The block also ends the life of secondFile, which flushes and closes it before the program
    // reads it.
    if (entry->asksForSecondText) {
        QFile secondFile(folder.filePath(QStringLiteral("second.txt")));
        QVERIFY(secondFile.open(QIODevice::WriteOnly));
        secondFile.write(second.toUtf8());
        arguments << QStringLiteral("--second") << secondFile.fileName();
    }
    // Success means no report and exactly one message, "Done."; anything else must show as exit
    // status 1.
    const bool windowSucceeded = window.reports.isEmpty() && window.messages == QStringList{"Done."};
    const CliRun exact = runCli(arguments + QStringList{QStringLiteral("--exact")}, input.toUtf8());
    QCOMPARE(exact.out, window.results.toUtf8());
    QCOMPARE(exact.exitCode, windowSucceeded ? 0 : 1);

    // The columns text ends in "g;h" and gets its missing break here. The mixed text already ends
    // in one, so the extra break keeps the empty last line that the window sees after it.
    const CliRun unix = runCli(arguments, (input + QStringLiteral("\r\n")).toUtf8());
    if (unix.exitCode == 2)
        return; // answers the window takes as given, and the command line refuses up front
    // An empty result stays empty, with no lone line break after it.
    QCOMPARE(unix.out, window.results.isEmpty() ? QByteArray() : window.results.toUtf8() + "\r\n");
    QCOMPARE(unix.exitCode, windowSucceeded ? 0 : 1);
}

// sort and dedupe write a large result in pieces, straight from the lines of
// the text: cut between lines, inside a line longer than a piece (never
// between the halves of a surrogate pair), and each encoded on its own
// thread. sort holds a file's text as compact bytes, and beyond its budget
// merges its runs in pieces, by ranges of lines that begin alike. Whatever
// the cuts, the bytes are the window's result's: from a pipe and from a
// file, as UTF-8 with LF breaks, and in a UTF-16 file replaced in place
// (which alone can hold a lone surrogate).
void FrontEndsAgreeTest::largeSortAndDedupe_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("utf16Only");

    const QStringList kinds = {
        QStringLiteral("same"), QString(), QStringLiteral("\U0001F600 %1"), QStringLiteral("\uE000 %1"),
        QStringLiteral("shared beginning %1"), QStringLiteral("   "), QStringLiteral("Ärger %1"),
        QStringLiteral("\uD55C\uAE00 %1"), // Korean: three bytes each that begin with 0xED, no surrogates
    };
    QStringList many;
    for (int i = 0; i < 60000; ++i) {
        const QString kind = kinds[(i * 7 + i / 5) % kinds.size()];
        many.append(kind.contains(u"%1") ? kind.arg((i * 37) % 5003) : kind);
    }
    // Long lines with a surrogate pair across every cut of a piece.
    QString pairs;
    while (pairs.size() < 600000)
        pairs += QString(65535, u'p') + QStringLiteral("\U0001F600");
    const QString longLines = QStringList{pairs, QStringLiteral("short"), pairs + u'x', QString(300000, u'a'),
                                          pairs, QString(), QStringLiteral("\U0001F600")}.join(QStringLiteral("\r\n"));
    QStringList lone = many.mid(0, 5000);
    for (qsizetype i = 0; i < lone.size(); i += 7)
        lone[i] += i % 2 ? QChar(0xD83D) : QChar(0xDE00);
    for (const char *tool : {"Sort Text Lines", "Remove Duplicate Lines"}) {
        QTest::addRow("%s: many lines", tool) << tool << many.join(QStringLiteral("\r\n")) << false;
        QTest::addRow("%s: an empty first line", tool) << tool << QStringLiteral("\r\n") + many.join(QStringLiteral("\r\n"))
                                                        << false;
        QTest::addRow("%s: long lines", tool) << tool << longLines << false;
        QTest::addRow("%s: lone surrogates", tool) << tool << lone.join(QStringLiteral("\r\n")) << true;
    }
}

void FrontEndsAgreeTest::largeSortAndDedupe()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(bool, utf16Only);

    const ScriptedHost window = runTool(tool, input, {}, {}, programFolder());
    QVERIFY(window.reports.isEmpty());
    const QString name = tool.startsWith(u'S') ? QStringLiteral("sort") : QStringLiteral("dedupe");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto write = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    const auto contentOf = [](const QString &file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    };
    if (!utf16Only) {
        const auto withLf = [](QString text) {
            return text.append(QStringLiteral("\r\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
        };
        const QByteArray expected = withLf(window.results);
        const CliRun piped = runCli({name}, withLf(input));
        QCOMPARE(piped.exitCode, 0);
        QVERIFY(piped.out == expected);
        const QString utf8 = folder.filePath(QStringLiteral("utf-8.txt"));
        QVERIFY(write(utf8, withLf(input)));
        for (const QString &memory : {QStringLiteral("1G"), QStringLiteral("64K")}) {
            const CliRun fromFile = runCli({name, QStringLiteral("--memory"), memory, utf8});
            QCOMPARE(fromFile.exitCode, 0);
            QVERIFY2(fromFile.out == expected, qPrintable(memory));
        }
    }
    const auto utf16 = [](const QString &text) {
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return bytes;
    };
    for (const QString &memory : {QStringLiteral("1G"), QStringLiteral("64K")}) {
        const QString file = folder.filePath(QStringLiteral("utf-16.txt"));
        QVERIFY(write(file, utf16(input + QStringLiteral("\r\n"))));
        QCOMPARE(runCli({name, QStringLiteral("--memory"), memory, QStringLiteral("--in-place"), file}).exitCode, 0);
        QVERIFY2(contentOf(file) == utf16(window.results + QStringLiteral("\r\n")), qPrintable(memory));
    }
}

QTEST_GUILESS_MAIN(FrontEndsAgreeTest)
#include "tst_front_ends_agree.moc"
