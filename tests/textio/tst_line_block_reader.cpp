#include "common/utf8_decoding.h"
#include "support/block_texts.h"
#include "support/paced_pipe.h"
#include "textio/line_block_reader.h"

#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace lexiweave;

Q_DECLARE_METATYPE(LongLines)

// The block reader in this process, over a regular file and over a pipe
// written in pieces with pauses (cut at every byte, or a byte at a time),
// at every block size from one byte to past the text: the blocks joined are
// the text; each ends after a line break, never between the CR and LF of a
// CR LF, or, where long lines are cut, inside a line but never inside a
// character or after a CR; no block is much larger than its size unless it
// is one line held whole; a file's blocks hold every line that ends within
// their size; and each block says whether it was cut inside a line and
// whether it goes on with the line before. A line written into a pipe
// comes out as soon as its break is known to be whole.
class LineBlockReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void blocksOfAFile_data();
    void blocksOfAFile();
    void blocksOfAPipe_data();
    void blocksOfAPipe();
    void linesComeOutAsTheyGoIn_data();
    void linesComeOutAsTheyGoIn();

private:
    void addTexts();
};

namespace {

struct ReadBlock
{
    QByteArray bytes;
    bool cutInsideALine;
    bool continuesALine;
};

struct Reading
{
    QList<ReadBlock> blocks;
    qint64 offset = 0;
    bool endsAgain = false; // a read after the end ends again
};

Reading readBlocks(int handle, qsizetype blockBytes, LongLines longLines)
{
    LineBlockReader reader(handle, QStringLiteral("the test input"), blockBytes, longLines);
    Reading reading;
    for (QByteArray bytes = reader.next(); !bytes.isEmpty(); bytes = reader.next())
        reading.blocks.append({bytes, reader.cutInsideALine(), reader.continuesALine()});
    reading.offset = reader.offset();
    reading.endsAgain = reader.next().isEmpty();
    return reading;
}

bool isBreakByte(char byte)
{
    return byte == '\n' || byte == '\r';
}

// Whether block k ends right after a line break: an LF, or a CR that no LF follows.
bool endsAfterABreak(const QList<ReadBlock> &blocks, qsizetype k)
{
    const QByteArray &bytes = blocks[k].bytes;
    if (bytes.endsWith('\n'))
        return true;
    return bytes.endsWith('\r') && (k + 1 == blocks.size() || !blocks[k + 1].bytes.startsWith('\n'));
}

// Whether the block is one line: no break before the one it ends with.
bool isOneLine(QByteArray bytes)
{
    while (!bytes.isEmpty() && isBreakByte(bytes.back()))
        bytes.chop(1);
    return !bytes.contains('\n') && !bytes.contains('\r');
}

// Where the first line break of `rest` begins; -1 for none.
qsizetype firstBreakIn(QByteArrayView rest)
{
    for (qsizetype at = 0; at < rest.size(); ++at) {
        if (isBreakByte(rest[at]))
            return at;
    }
    return -1;
}

// For each byte of the text, whether it lies inside a well-formed UTF-8
// character of more than one byte (not at its start). A stray byte is a
// character of its own, as in Windows-1252.
QList<bool> insideACharacter(QByteArrayView text)
{
    QList<bool> inside(text.size() + 1, false);
    for (qsizetype at = 0; at < text.size();) {
        const auto lead = uchar(text[at]);
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length == 1 || at + length > text.size() || !isUtf8(text.sliced(at, length))) {
            ++at;
            continue;
        }
        for (qsizetype k = 1; k < length; ++k)
            inside[at + k] = true;
        at += length;
    }
    return inside;
}

// What is wrong with the blocks read from `text`; empty when nothing is.
QString problemWith(const Reading &reading, const QByteArray &text, qsizetype blockBytes, LongLines longLines,
                    bool fromAFile)
{
    const QList<ReadBlock> &blocks = reading.blocks;
    QByteArray joined;
    for (const ReadBlock &block : blocks)
        joined.append(block.bytes);
    if (joined != text)
        return QStringLiteral("the blocks join to %1").arg(QString::fromLatin1(joined.toPercentEncoding()));
    if (reading.offset != text.size() || !reading.endsAgain)
        return QStringLiteral("the reading does not end where the text does");

    // A block longer than a line's CR LF past its size is one line held
    // whole, or a line cut at the next character's start (four bytes at most).
    const qsizetype slack = longLines == LongLines::Cut ? 3 : 1;
    qsizetype start = 0;
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        const ReadBlock &block = blocks[k];
        const bool last = k + 1 == blocks.size();
        const QString where = QStringLiteral("block %1 (bytes %2 to %3)").arg(k).arg(start).arg(start + block.bytes.size());
        const bool afterABreak = endsAfterABreak(blocks, k);
        if (block.bytes.size() > blockBytes + slack && !(longLines == LongLines::HeldWhole && isOneLine(block.bytes)))
            return where + QStringLiteral(" is larger than its size");
        if (!last && !afterABreak) {
            if (longLines == LongLines::HeldWhole)
                return where + QStringLiteral(" ends inside a line");
            if (block.bytes.endsWith('\r'))
                return where + QStringLiteral(" is cut after a CR");
            if (insideACharacter(text)[start + block.bytes.size()])
                return where + QStringLiteral(" is cut inside a character");
        }
        // The last block's line may be said to go on: the end of the input ends it.
        const bool cutRight = last ? !(block.cutInsideALine && (afterABreak || longLines == LongLines::HeldWhole))
                                   : block.cutInsideALine == !afterABreak;
        if (!cutRight)
            return where + QStringLiteral(" says it was cut inside a line: %1").arg(block.cutInsideALine);
        if (block.continuesALine != (k > 0 && blocks[k - 1].cutInsideALine))
            return where + QStringLiteral(" says it goes on with a line: %1").arg(block.continuesALine);
        // A file's bytes are all there: a block stops short of a line that
        // ends within its size only at the end, or before a CR last of all,
        // which may be the first half of a CR LF until the end is read.
        const qsizetype end = start + block.bytes.size();
        const qsizetype nextBreak = firstBreakIn(QByteArrayView(text).sliced(end));
        const bool crLastOfAll = nextBreak >= 0 && end + nextBreak + 1 == text.size() && text.endsWith('\r');
        if (fromAFile && !last && afterABreak && nextBreak >= 0 && !crLastOfAll
            && block.bytes.size() + nextBreak < blockBytes)
            return where + QStringLiteral(" leaves out a line that ends within its size");
        start += block.bytes.size();
    }
    return QString();
}

} // namespace

void LineBlockReaderTest::addTexts()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LongLines>("longLines");
    for (const auto &[name, text] : textsForBlocks()) {
        QTest::addRow("%s, long lines held whole", name) << text << LongLines::HeldWhole;
        QTest::addRow("%s, long lines cut", name) << text << LongLines::Cut;
    }
}

void LineBlockReaderTest::blocksOfAFile_data()
{
    addTexts();
}

void LineBlockReaderTest::blocksOfAFile()
{
    QFETCH(QByteArray, text);
    QFETCH(LongLines, longLines);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text"));
    QVERIFY(writeFileBytes(path, text));
    for (qsizetype blockBytes = 1; blockBytes <= text.size() + 1; ++blockBytes) {
        const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(handle >= 0);
        const Reading reading = readBlocks(handle, blockBytes, longLines);
        ::close(handle);
        const QString problem = problemWith(reading, text, blockBytes, longLines, true);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("blocks of %1 bytes: %2").arg(blockBytes).arg(problem)));
    }
}

void LineBlockReaderTest::blocksOfAPipe_data()
{
    addTexts();
}

void LineBlockReaderTest::blocksOfAPipe()
{
    QFETCH(QByteArray, text);
    QFETCH(LongLines, longLines);

    const QList<QList<QByteArray>> writes = everyWriteSplit(text);
    for (qsizetype blockBytes = 1; blockBytes <= text.size() + 1; ++blockBytes) {
        for (const QList<QByteArray> &pieces : writes) {
            const PacedPipe pipe(pieces);
            const QString problem = problemWith(readBlocks(pipe.readEnd(), blockBytes, longLines), text, blockBytes,
                                                longLines, false);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("blocks of %1 bytes, written as %2: %3")
                                                       .arg(blockBytes)
                                                       .arg(describedPieces(pieces), problem)));
        }
    }
}

namespace {

// Blocks read on a thread of their own, taken as they come.
class BlocksAsTheyCome
{
public:
    BlocksAsTheyCome(int handle, LongLines longLines)
        : m_reader([this, handle, longLines](std::stop_token stop) { read(handle, longLines, stop); })
    {
    }

    // The next block, or nothing when none comes within ten seconds.
    std::optional<QByteArray> next()
    {
        std::unique_lock lock(m_mutex);
        if (!m_came.wait_for(lock, std::chrono::seconds(10), [this] { return !m_blocks.empty(); }))
            return std::nullopt;
        QByteArray block = m_blocks.front();
        m_blocks.pop_front();
        return block;
    }

private:
    void read(int handle, LongLines longLines, const std::stop_token &stop)
    {
        // The block size of a run: far larger than the lines.
        LineBlockReader reader(handle, QStringLiteral("the test input"), streamBlockBytes(), longLines, stop);
        try {
            // The empty block of the end too.
            for (bool ended = false; !ended;) {
                const QByteArray block = reader.next();
                ended = block.isEmpty();
                const std::lock_guard lock(m_mutex);
                m_blocks.push_back(block);
                m_came.notify_one();
            }
        } catch (const ReadingStopped &) {
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_came;
    std::deque<QByteArray> m_blocks;
    std::jthread m_reader;
};

} // namespace

void LineBlockReaderTest::linesComeOutAsTheyGoIn_data()
{
    // Each write, and the block it must bring before anything more is
    // written (empty: none yet, since a CR last of all may begin a CR LF).
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<LongLines>("longLines");

    const auto whole = LongLines::HeldWhole;
    QTest::newRow("LF") << QList<QByteArray>{"a\n", "bc\n", "\n"} << QList<QByteArray>{"a\n", "bc\n", "\n"} << whole;
    QTest::newRow("CR LF") << QList<QByteArray>{"a\r\n", "b\r\n"} << QList<QByteArray>{"a\r\n", "b\r\n"} << whole;
    QTest::newRow("lone CR") << QList<QByteArray>{"a\r", "b\r", "c\r", "d"}
                             << QList<QByteArray>{"", "a\r", "b\r", "c\r"} << whole;
    QTest::newRow("a CR LF in two writes") << QList<QByteArray>{"a\r", "\nb\n"} << QList<QByteArray>{"", "a\r\nb\n"}
                                           << whole;
    QTest::newRow("a line in two writes") << QList<QByteArray>{"a", "b\n", "c\r"} << QList<QByteArray>{"", "ab\n", ""}
                                          << whole;
    // Cut, the line read so far comes out, up to a CR that may begin a CR LF.
    const auto cut = LongLines::Cut;
    QTest::newRow("a line in two writes, cut") << QList<QByteArray>{"ab", "c\n"} << QList<QByteArray>{"ab", "c\n"} << cut;
    QTest::newRow("lone CR, cut") << QList<QByteArray>{"a\r", "b\r", "c"} << QList<QByteArray>{"a", "\r", "b"} << cut;
    QTest::newRow("a character in two writes, cut")
        << QList<QByteArray>{"a\xC3", "\xA9" "b"} << QList<QByteArray>{"a", "\xC3\xA9" "b"} << cut;
}

void LineBlockReaderTest::linesComeOutAsTheyGoIn()
{
    QFETCH(QList<QByteArray>, written);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(LongLines, longLines);

    qunsetenv("LEXIWEAVE_CLI_BLOCK_BYTES");
    int ends[2];
    QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
    QByteArray rest;
    {
        BlocksAsTheyCome blocks(ends[0], longLines);
        for (qsizetype k = 0; k < written.size(); ++k) {
            QCOMPARE(::write(ends[1], written[k].constData(), size_t(written[k].size())), written[k].size());
            rest += written[k];
            // The reader looks at this write alone before the next comes.
            waitUntilRead(ends[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (expected[k].isEmpty())
                continue;
            const std::optional<QByteArray> block = blocks.next();
            QVERIFY2(block, qPrintable(QStringLiteral("nothing came after write %1").arg(k)));
            QCOMPARE(*block, expected[k]);
            rest.remove(0, block->size());
        }
        ::close(ends[1]);
        QByteArray last;
        for (std::optional<QByteArray> block = blocks.next(); block && !block->isEmpty(); block = blocks.next())
            last += *block;
        QCOMPARE(last, rest);
    }
    ::close(ends[0]);
}

QTEST_GUILESS_MAIN(LineBlockReaderTest)
#include "tst_line_block_reader.moc"
