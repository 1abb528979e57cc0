#include "support/block_texts.h"
#include "support/paced_pipe.h"
#include "textio/native_arguments.h"
#include "textio/source_reader.h"
#include "textio/streamed_input.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

Q_DECLARE_METATYPE(LongLines)

// The streamed input in this process, from a regular file and from a pipe
// written in pieces with pauses, at every block size from one byte to past
// the text: its blocks, joined by the CR LF between their lines (none where
// a block goes on with the line before), are the text the whole reading
// gives, a signature taken off and without the final break; the first line
// break's style and the notice of a text read as Windows-1252 are the whole
// reading's too (the same reader, with the whole input as one block).
class StreamedInputTest : public QObject
{
    Q_OBJECT

private slots:
    void blocksJoinToTheWholeText_data();
    void blocksJoinToTheWholeText();
};

namespace {

struct Streamed
{
    QString joined;
    qsizetype blocks = 0;
    std::optional<LineBreakStyle> lineBreaks;
    QStringList notices;
    QString flagProblem;
};

// A notice as the test compares it.
QString described(const ReadingNotice &notice)
{
    return QStringLiteral("%1: byte %2 read as %3")
        .arg(notice.subject)
        .arg(notice.notUtf8At)
        .arg(notice.reading == NotUtf8Reading::BytesKept ? QStringLiteral("kept bytes") : QStringLiteral("Windows-1252"));
}

QStringList described(const std::vector<ReadingNotice> &notices)
{
    QStringList texts;
    for (const ReadingNotice &notice : notices)
        texts.append(described(notice));
    return texts;
}

// The file read whole, as the whole-text runs read it.
struct Whole
{
    QString text;
    std::optional<LineBreakStyle> lineBreaks;
    std::optional<ReadingNotice> notice;
};

Whole readWhole(const QString &file)
{
    SourceReader reader(InputSource(file).open(), ReadOptions());
    Whole whole;
    whole.text = reader.next().value_or(QString());
    whole.lineBreaks = reader.firstBreak();
    whole.notice = reader.takeNotice();
    return whole;
}

Streamed readStreamed(const QString &file, qsizetype blockBytes, LongLines longLines)
{
    StreamedInput input(sourcesToRead({InputSource(file)}), blockReading(blockBytes, longLines));
    Streamed streamed;
    bool lastCut = false;
    while (const std::optional<QString> block = input.next()) {
        if (input.continuesALine() != lastCut && streamed.flagProblem.isEmpty())
            streamed.flagProblem = QStringLiteral("block %1 says it goes on with a line: %2")
                                       .arg(streamed.blocks)
                                       .arg(input.continuesALine());
        if (streamed.blocks > 0 && !input.continuesALine())
            streamed.joined.append(u"\r\n");
        streamed.joined.append(*block);
        lastCut = input.cutInsideALine();
        ++streamed.blocks;
        streamed.notices += described(input.takeNotices());
    }
    streamed.lineBreaks = input.lineBreaks();
    streamed.notices += described(input.takeNotices());
    return streamed;
}

// The text with its controls as \uXXXX, for a message.
QString shown(const QString &text)
{
    QString escaped;
    for (QChar c : text)
        escaped += c.isPrint() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return escaped;
}

// What is wrong with the streamed reading of `file`, whose bytes `whole` gives.
QString problemWith(const Streamed &streamed, const Whole &whole, const QString &file)
{
    QString expected = whole.text;
    if (expected.startsWith(QChar::ByteOrderMark))
        expected.remove(0, 1);
    // No block at all only for no text at all; one empty line is one block.
    if ((streamed.blocks == 0) != expected.isEmpty())
        return QStringLiteral("%1 blocks").arg(streamed.blocks);
    if (expected.endsWith(u"\r\n"))
        expected.chop(2);
    if (streamed.joined != expected)
        return QStringLiteral("the blocks join to \"%1\", not \"%2\"").arg(shown(streamed.joined), shown(expected));
    if (!streamed.flagProblem.isEmpty())
        return streamed.flagProblem;
    // Where no break came, a file looked through may know that none will.
    if (whole.lineBreaks ? streamed.lineBreaks != whole.lineBreaks : streamed.lineBreaks == LineBreakStyle::CrLf)
        return QStringLiteral("the wrong style of line breaks");
    QStringList notices;
    if (whole.notice) {
        ReadingNotice notice = *whole.notice;
        notice.subject = shownName(file);
        notices.append(described(notice));
    }
    if (streamed.notices != notices)
        return QStringLiteral("the notices are \"%1\"").arg(streamed.notices.join(u'|'));
    return QString();
}

} // namespace

void StreamedInputTest::blocksJoinToTheWholeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LongLines>("longLines");
    for (const auto &[name, text] : textsForBlocks()) {
        QTest::addRow("%s, long lines held whole", name) << text << LongLines::HeldWhole;
        QTest::addRow("%s, long lines cut", name) << text << LongLines::Cut;
    }
}

void StreamedInputTest::blocksJoinToTheWholeText()
{
    QFETCH(QByteArray, text);
    QFETCH(LongLines, longLines);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text"));
    QVERIFY(writeFileBytes(path, text));
    const Whole whole = readWhole(path);
    const QList<QList<QByteArray>> writes = everyWriteSplit(text);
    QStringList fileProblems;
    QStringList pipeProblems;
    for (qsizetype blockBytes = 1; blockBytes <= text.size() + 1; ++blockBytes) {
        if (const QString problem = problemWith(readStreamed(path, blockBytes, longLines), whole, path);
            !problem.isEmpty())
            fileProblems.append(QStringLiteral("a file in blocks of %1 bytes: %2").arg(blockBytes).arg(problem));
        for (const QList<QByteArray> &pieces : writes) {
            const PacedPipe pipe(pieces);
            if (const QString problem = problemWith(readStreamed(pipe.path(), blockBytes, longLines), whole,
                                                    pipe.path());
                !problem.isEmpty()) {
                pipeProblems.append(QStringLiteral("a pipe written as %1, in blocks of %2 bytes: %3")
                                        .arg(describedPieces(pieces))
                                        .arg(blockBytes)
                                        .arg(problem));
            }
        }
    }
    QVERIFY2(fileProblems.isEmpty(), qPrintable(fileProblems.join(u'\n')));
    QVERIFY2(pipeProblems.isEmpty(), qPrintable(pipeProblems.join(u'\n')));
}

QTEST_GUILESS_MAIN(StreamedInputTest)
#include "tst_streamed_input.moc"
