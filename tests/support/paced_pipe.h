#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <thread>

namespace lexiweave {

// A pipe that a thread of its own writes into a piece at a time, as a
// program that writes and pauses would: each piece waits until the one
// before was read, and a moment more, so that the reader sees the pieces
// apart, whatever the machine's speed. The write end closes after the last
// piece: the reader then meets the end of the input.
class PacedPipe
{
public:
    explicit PacedPipe(QList<QByteArray> pieces);
    ~PacedPipe();
    PacedPipe(const PacedPipe &) = delete;
    PacedPipe &operator=(const PacedPipe &) = delete;

    int readEnd() const { return m_readEnd; }
    // The read end by a name, for code that opens what it reads.
    QString path() const;

private:
    int m_readEnd = -1;
    std::jthread m_writer;
};

// Waits until a reader took every byte written into the pipe so far (ten
// seconds at most, for a reader that stopped).
void waitUntilRead(int writeEnd);

// The text in pieces: cut before each of `cuts` (ascending, inside the text).
QList<QByteArray> piecesOf(const QByteArray &text, const QList<qsizetype> &cuts);
// The text in pieces of `size` bytes (the last may be shorter).
QList<QByteArray> piecesOfSize(const QByteArray &text, qsizetype size);
// The text at once, in two pieces cut at every byte, and a byte at a time.
QList<QList<QByteArray>> everyWriteSplit(const QByteArray &text);
// The pieces' sizes, for a message: "3+1+4".
QString describedPieces(const QList<QByteArray> &pieces);

} // namespace lexiweave
