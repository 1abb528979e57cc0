#include "common/text_room.h"

#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

using namespace lexiweave;

// The rooms of large results, through the system's own view of which of
// their pages are in memory (mincore).
class TextRoomTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenPartIsMappedBeforehand_data();
    void writtenPartIsMappedBeforehand();
    void unwrittenRoomGoesBack();
};

static const qsizetype pageBytes = sysconf(_SC_PAGESIZE);

// The share of the whole pages from `begin` to `end` that are in memory.
static double residentShare(const void *begin, const void *end)
{
    const auto first = (reinterpret_cast<quintptr>(begin) + pageBytes - 1) & ~quintptr(pageBytes - 1);
    const auto last = reinterpret_cast<quintptr>(end) & ~quintptr(pageBytes - 1);
    if (last <= first)
        return 0;
    std::vector<unsigned char> pages((last - first) / pageBytes);
    if (mincore(reinterpret_cast<void *>(first), last - first, pages.data()) != 0)
        return -1;
    qsizetype resident = 0;
    for (unsigned char page : pages)
        resident += page & 1;
    return double(resident) / double(pages.size());
}

void TextRoomTest::writtenPartIsMappedBeforehand_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("written");

    QTest::newRow("all of a large room") << qsizetype(24 << 20) << qsizetype(24 << 20);
    QTest::newRow("the first half of a large room") << qsizetype(48 << 20) << qsizetype(24 << 20);
    QTest::newRow("more than the room") << qsizetype(24 << 20) << qsizetype(40 << 20);
}

void TextRoomTest::writtenPartIsMappedBeforehand()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, written);
    QString room;
    reserveWrittenRoom(room, size, written);
    QVERIFY(room.isEmpty());
    QVERIFY(room.capacity() >= size);
    const QChar *begin = room.constData();
    const qsizetype mapped = qMin(written, size);
    QCOMPARE(residentShare(begin, begin + mapped), 1.0);
    // Past the part to be written, the room is as any other: mapped as it is written.
    if (mapped < size)
        QVERIFY(residentShare(begin + mapped + (4 << 20), begin + size) < 0.5);

    // The room takes its text in place.
    const QString line = QStringLiteral("a line\r\n");
    while (room.size() + line.size() <= mapped)
        room += line;
    QCOMPARE(room.constData(), begin);
    QCOMPARE(QStringView(room).first(line.size()), line);
    QCOMPARE(QStringView(room).last(line.size()), line);
}

void TextRoomTest::unwrittenRoomGoesBack()
{
    const qsizetype size = 32 << 20;
    QString room;
    reserveWrittenRoom(room, size, size);
    const QString line = QStringLiteral("one line of the results\r\n");
    while (room.size() < size / 4)
        room += line;
    const QString written(room.constData(), room.size()); // a copy of its own
    const QChar *begin = room.constData();
    releaseUnwrittenRoom(room);
    QCOMPARE(room, written);
    QVERIFY(residentShare(begin + size / 4 + 1, begin + size) < 0.01);

    // Written again, the room takes text as before.
    room += line;
    QCOMPARE(room.constData(), begin);
    QCOMPARE(room.size(), written.size() + line.size());
    QVERIFY(room.endsWith(QStringLiteral("results\r\none line of the results\r\n")));

    // What a room held before it grew stays.
    QString held = line;
    reserveWrittenRoom(held, size, size);
    QCOMPARE(held, line);
    QCOMPARE(residentShare(held.constData() + line.size() + 1, held.constData() + size), 1.0);

    // A short text's room stays as it is.
    QString small;
    reserveWrittenRoom(small, 1000, 1000);
    small += line;
    releaseUnwrittenRoom(small);
    QCOMPARE(small, line);
}

QTEST_GUILESS_MAIN(TextRoomTest)
#include "tst_text_room.moc"
