#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace lexiweave {

// A private temporary file in $TMPDIR (else /tmp) for what does not fit in
// memory. It is made by mkstemp and unlinked at once, so that nothing is
// left behind however the program ends: an error, a signal, even SIGKILL.
// Written through a buffer and read back by offset. Every failure throws
// Failure with the system's reason ("No space left on device").
class SpillFile
{
public:
    explicit SpillFile(qsizetype bufferBytes);
    ~SpillFile();
    SpillFile(const SpillFile &) = delete;
    SpillFile &operator=(const SpillFile &) = delete;

    void append(QByteArrayView bytes);
    // Writes out the buffer, so that everything appended can be read.
    void flush();
    // Everything appended, the buffer included.
    qint64 size() const { return m_flushed + m_buffer.size(); }
    // Reads up to `size` bytes at `offset`; how many it read (0 at the end).
    qsizetype readAt(qint64 offset, char *into, qsizetype size) const;
    // Empties the file for new contents, giving its room back to the disk.
    void clear();
    int handle() const { return m_handle; }

private:
    [[noreturn]] void fail(const QString &doing, int error) const;

    int m_handle = -1;
    QByteArray m_buffer;
    qsizetype m_bufferBytes;
    qint64 m_flushed = 0;
};

// A line in a spill file: its position in the input (only where the reader
// asks for it), its size in UTF-16 code units and the units themselves.
// UTF-16 as the engine holds it: read back, a line is compared as it was.
void appendLine(SpillFile &file, QStringView line);
void appendLine(SpillFile &file, qint64 position, QStringView line);

// A line of bytes in a spill file: its size, seven bits a byte from the
// lowest (one byte for a line below 128 bytes), then the bytes.
void appendRecord(SpillFile &file, QByteArrayView bytes);
void appendRecord(QByteArray &records, QByteArrayView bytes);

// Reads the records written between two offsets of a spill file, in order,
// through a buffer of its own (a longer record widens it).
class ByteRecords
{
public:
    ByteRecords(const SpillFile &file, qint64 begin, qint64 end, qsizetype bufferBytes);

    // Steps to the next record; false past the last.
    bool next();
    QByteArrayView record() const { return m_record; }
    // Where the current record begins in the file (its size first).
    qint64 offset() const { return m_offset; }

private:
    bool have(qsizetype bytes);

    const SpillFile *m_file;
    qint64 m_next;
    qint64 m_end;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qsizetype m_filled = 0;
    QByteArrayView m_record;
    qint64 m_offset = 0;
};

// Reads the lines written between two offsets of a spill file, in order,
// through a buffer of its own (a longer line widens it).
class LineRecords
{
public:
    LineRecords(const SpillFile &file, qint64 begin, qint64 end, qsizetype bufferBytes, bool withPositions);

    // Steps to the next line; false past the last.
    bool next();
    QStringView line() const { return m_line; }
    qint64 position() const { return m_position; }

private:
    // Makes `bytes` bytes from the current one readable in the buffer.
    bool have(qsizetype bytes);

    const SpillFile *m_file;
    qint64 m_next;
    qint64 m_end;
    bool m_withPositions;
    QByteArray m_buffer;
    qsizetype m_at = 0;     // the current byte in the buffer
    qsizetype m_filled = 0; // how much of the buffer holds file bytes
    QStringView m_line;
    qint64 m_position = 0;
};

} // namespace lexiweave
