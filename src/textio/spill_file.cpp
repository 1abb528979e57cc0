/*
 * Sets data aside in a temporary file without a name and reads it back as records. appendLine and
 * appendRecord put a length before each record and write through the buffer of SpillFile;
 * LineRecords and ByteRecords walk a range of the file, both refilling through fillBuffer. readAt
 * sees only what has reached the file, so flush() must come before reading what was just appended.
 * A reader keeps a pointer to its SpillFile, which must outlive it, and must match the form the
 * range was written in.
 */
#include "textio/spill_file.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/temporary_folder.h"
#include "common/termination_signals.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace lexiweave {

namespace {

QString spillFolder()
{
    return temporaryFolder();
}

} // namespace

SpillFile::SpillFile(qsizetype bufferBytes) : m_bufferBytes(bufferBytes)
{
    QByteArray name = QFile::encodeName(spillFolder()) + "/lexiweave-XXXXXX";
    {
        // A signal between the two calls would leave the name behind.
        const TerminationSignalsHeld held;
        m_handle = ::mkstemp(name.data());
        // Without its name the file lasts only as long as its open handle, so nothing stays behind
        // even when the process is killed.
        if (m_handle >= 0)
            ::unlink(name.constData());
    }
    if (m_handle < 0)
        fail(QStringLiteral("make"), errno);
    m_buffer.reserve(bufferBytes);
}

SpillFile::~SpillFile()
{
    ::close(m_handle);
}

void SpillFile::fail(const QString &doing, int error) const
{
    throw Failure(QStringLiteral("Cannot %1 a temporary file in \"%2\": %3")
                      .arg(doing, QDir::toNativeSeparators(spillFolder()), systemErrorText(error)));
}

// Keeps the order of the bytes: what is buffered goes out before a piece that does not fit. With a
// buffer of 100 holding 60, a piece of 50 flushes the 60 and is then buffered; a piece of 100 or
// more is written directly.
void SpillFile::append(QByteArrayView bytes)
{
    if (m_buffer.size() + bytes.size() > m_bufferBytes)
        flush();
    if (bytes.size() >= m_bufferBytes) {
        if (!writeAllTo(m_handle, bytes))
            fail(QStringLiteral("write"), errno);
        m_flushed += bytes.size();
        return;
    }
    m_buffer.append(bytes);
}

void SpillFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (!writeAllTo(m_handle, m_buffer))
        fail(QStringLiteral("write"), errno);
    m_flushed += m_buffer.size();
    m_buffer.resize(0);
}

// May give fewer bytes than asked for, and 0 at the end of the file, so callers loop. A read
// broken off by a signal is tried again.
qsizetype SpillFile::readAt(qint64 offset, char *into, qsizetype size) const
{
    for (;;) {
        const ssize_t read = ::pread(m_handle, into, size_t(size), offset);
        if (read >= 0)
            return qsizetype(read);
        if (errno != EINTR)
            fail(QStringLiteral("read"), errno);
    }
}

void SpillFile::clear()
{
    m_buffer.resize(0);
    m_flushed = 0;
    if (::ftruncate(m_handle, 0) != 0)
        fail(QStringLiteral("empty"), errno);
}

namespace {

template <typename Number>
QByteArrayView bytesOf(const Number &number)
{
    return QByteArrayView(reinterpret_cast<const char *>(&number), sizeof number);
}

QByteArrayView bytesOf(QStringView line)
{
    return QByteArrayView(reinterpret_cast<const char *>(line.utf16()), line.size() * qsizetype(sizeof(char16_t)));
}

} // namespace

void appendLine(SpillFile &file, QStringView line)
{
    // Counted in UTF-16 units, not bytes; LineRecords::next doubles it. It is a named variable
    // because bytesOf only points at it.
    const qint64 size = line.size();
    file.append(bytesOf(size));
    file.append(bytesOf(line));
}

void appendLine(SpillFile &file, qint64 position, QStringView line)
{
    // The position comes before the size, the order LineRecords reads when made with positions.
    file.append(bytesOf(position));
    appendLine(file, line);
}

namespace {

// A record's size, seven bits a byte from the lowest; how many bytes it took.
qsizetype recordSize(qsizetype size, char (&into)[10])
{
    // The high bit says that another byte follows: 300 becomes AC 02, and 0 is the single byte 00.
    // Ten bytes are enough for 64 bits at seven a byte.
    qsizetype length = 0;
    for (quint64 left = quint64(size);; left >>= 7) {
        into[length++] = char((left & 0x7F) | (left >= 0x80 ? 0x80 : 0));
        if (left < 0x80)
            return length;
    }
}

} // namespace

void appendRecord(SpillFile &file, QByteArrayView bytes)
{
    char size[10];
    file.append(QByteArrayView(size, recordSize(bytes.size(), size)));
    file.append(bytes);
}

void appendRecord(QByteArray &records, QByteArrayView bytes)
{
    char size[10];
    records.append(size, recordSize(bytes.size(), size));
    records.append(bytes);
}

namespace {

// Makes `bytes` bytes from `at` readable in the buffer: what is left moves
// to the front, and the rest of the buffer is filled.
bool fillBuffer(const SpillFile &file, QByteArray &buffer, qsizetype &at, qsizetype &filled, qint64 &next,
                qint64 end, qsizetype bytes)
{
    if (filled - at >= bytes)
        return true;
    // The two ranges may overlap. Views into the buffer no longer hold after this, which is why a
    // record is good only until the next call of next().
    std::memmove(buffer.data(), buffer.data() + at, size_t(filled - at));
    filled -= at;
    at = 0;
    // A record larger than the buffer makes it grow, and it stays that size.
    if (bytes > buffer.size())
        buffer.resize(bytes);
    // Each read asks for all the free room but never past `end`, and the loop stops as soon as
    // `bytes` are there.
    while (filled < bytes && next < end) {
        const qsizetype wanted = qsizetype(qMin<qint64>(buffer.size() - filled, end - next));
        const qsizetype read = file.readAt(next, buffer.data() + filled, wanted);
        if (read == 0)
            break;
        filled += read;
        next += read;
    }
    return filled >= bytes;
}

} // namespace

ByteRecords::ByteRecords(const SpillFile &file, qint64 begin, qint64 end, qsizetype bufferBytes)
    : m_file(&file), m_next(begin), m_end(end)
{
    // A short range does not take a whole buffer.
    m_buffer.resize(qsizetype(qMin<qint64>(bufferBytes, qMax<qint64>(end - begin, 16))));
}

bool ByteRecords::have(qsizetype bytes)
{
    return fillBuffer(*m_file, m_buffer, m_at, m_filled, m_next, m_end, bytes);
}

bool ByteRecords::next()
{
    // The last record is passed over only now, so that its view held until this call.
    m_at += m_record.size();
    m_record = {};
    // Where this record starts in the file, its size bytes included: with m_next at 1000 and 200
    // bytes still unread in the buffer, 800.
    m_offset = m_next - (m_filled - m_at);
    quint64 size = 0;
    for (int shift = 0;; shift += 7) {
        if (!have(1)) {
            // Running out before the first size byte is the proper end of the range; anywhere
            // later the record is cut.
            if (shift == 0)
                return false;
            throw Failure(QStringLiteral("A temporary file ended too early"));
        }
        const uchar byte = uchar(m_buffer[m_at++]);
        // The lowest seven bits come first: AC 02 gives 2C, then 2 << 7, so 44 + 256 = 300.
        size |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    if (!have(qsizetype(size)))
        throw Failure(QStringLiteral("A temporary file ended too early"));
    m_record = QByteArrayView(m_buffer.constData() + m_at, qsizetype(size));
    return true;
}

LineRecords::LineRecords(const SpillFile &file, qint64 begin, qint64 end, qsizetype bufferBytes, bool withPositions)
    : m_file(&file), m_next(begin), m_end(end), m_withPositions(withPositions)
{
    m_buffer.resize(bufferBytes);
}

bool LineRecords::have(qsizetype bytes)
{
    return fillBuffer(*m_file, m_buffer, m_at, m_filled, m_next, m_end, bytes);
}

bool LineRecords::next()
{
    m_at += m_line.size() * qsizetype(sizeof(char16_t));
    m_line = {};
    // Asked for in one go, so that both numbers can be copied out without another check.
    const qsizetype header = m_withPositions ? 2 * sizeof(qint64) : sizeof(qint64);
    if (!have(header))
        return false;
    qint64 size = 0;
    if (m_withPositions) {
        std::memcpy(&m_position, m_buffer.constData() + m_at, sizeof m_position);
        m_at += sizeof m_position;
    }
    // Copied, since a number may lie at any even place: after a line of three units without
    // positions, the next size starts at byte 14.
    std::memcpy(&size, m_buffer.constData() + m_at, sizeof size);
    m_at += sizeof size;
    if (!have(size * qsizetype(sizeof(char16_t))))
        throw Failure(QStringLiteral("A temporary file ended too early"));
    // Headers and lines take an even number of bytes, so m_at stays even and the text can be
    // viewed in place.
    m_line = QStringView(reinterpret_cast<const char16_t *>(m_buffer.constData() + m_at), size);
    return true;
}

} // namespace lexiweave
