/*
 * Feeds a pipe from a background thread at the reader's pace, and cuts texts into pieces to feed.
 * The constructor starts the writer, which sends a piece, polls the pipe until it is empty and
 * pauses before the next one; the destructor stops and joins it. The cutting functions build on
 * piecesOf and share no state with the pipe.
 */
#include "support/paced_pipe.h"

#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lexiweave {

namespace {

void waitUntilRead(int writeEnd, const std::stop_token &stop)
{
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(10);
    int unread = 0;
    // FIONREAD counts the bytes still in the pipe, so zero means that they were all taken. A
    // failed ioctl ends the wait too.
    while (!stop.stop_requested() && ::ioctl(writeEnd, FIONREAD, &unread) == 0 && unread > 0
           && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(microseconds(20));
}

void writeAll(int handle, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t wrote = ::write(handle, bytes.data(), size_t(bytes.size()));
        if (wrote <= 0)
            return;
        bytes = bytes.sliced(wrote);
    }
}

} // namespace

void waitUntilRead(int writeEnd)
{
    waitUntilRead(writeEnd, std::stop_token());
}

PacedPipe::PacedPipe(QList<QByteArray> pieces)
{
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs the test starts: a copy of the write end held
    // there would keep the reader from meeting the end of the input.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        qFatal("no pipe");
    m_readEnd = ends[0];
    m_writer = std::jthread([writeEnd = ends[1], pieces = std::move(pieces)](std::stop_token stop) {
        for (const QByteArray &piece : pieces) {
            writeAll(writeEnd, piece);
            waitUntilRead(writeEnd, stop);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ::close(writeEnd);
    });
}

PacedPipe::~PacedPipe()
{
    m_writer.request_stop();
    // Joined before the read end closes, since a write into a pipe without a reader raises
    // SIGPIPE.
    m_writer.join();
    ::close(m_readEnd);
}

QString PacedPipe::path() const
{
    return QStringLiteral("/proc/self/fd/%1").arg(m_readEnd);
}

QList<QByteArray> piecesOf(const QByteArray &text, const QList<qsizetype> &cuts)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        pieces.append(text.sliced(from, cut - from));
        from = cut;
    }
    pieces.append(text.sliced(from));
    return pieces;
}

QList<QByteArray> piecesOfSize(const QByteArray &text, qsizetype size)
{
    QList<qsizetype> cuts;
    // size must be above zero, or cut would never move on. Seven bytes in threes are cut at 3 and
    // 6, giving 3+3+1; six are cut at 3 alone, so no empty piece follows.
    for (qsizetype cut = size; cut < text.size(); cut += size)
        cuts.append(cut);
    return piecesOf(text, cuts);
}

QList<QList<QByteArray>> everyWriteSplit(const QByteArray &text)
{
    QList<QList<QByteArray>> writes{{text}};
    // For "abc" the whole list is abc, a+bc, ab+c and a+b+c.
    for (qsizetype cut = 1; cut < text.size(); ++cut)
        writes.append(piecesOf(text, {cut}));
    writes.append(piecesOfSize(text, 1));
    return writes;
}

QString describedPieces(const QList<QByteArray> &pieces)
{
    QStringList sizes;
    for (const QByteArray &piece : pieces)
        sizes.append(QString::number(piece.size()));
    return sizes.join(u'+');
}

} // namespace lexiweave
