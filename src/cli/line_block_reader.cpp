#include "cli/line_block_reader.h"

#include "common/failure.h"
#include "common/file_replacement.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace lexiweave {

namespace {

constexpr qsizetype readBytes = 64 << 10;

} // namespace

LineBlockReader::LineBlockReader(int handle, QString shownName, qsizetype blockBytes)
    : m_handle(handle), m_shownName(std::move(shownName)), m_blockBytes(qMax(blockBytes, qsizetype(1)))
{
}

bool LineBlockReader::readMore()
{
    const qsizetype had = m_pending.size();
    m_pending.resize(had + readBytes);
    ssize_t got;
    // A plain blocking read: it returns as soon as anything is there.
    do
        got = ::read(m_handle, m_pending.data() + had, readBytes);
    while (got < 0 && errno == EINTR);
    const int error = errno;
    m_pending.resize(had + qMax(got, ssize_t(0)));
    if (got < 0)
        throw Failure(QStringLiteral("Cannot read %1: %2").arg(m_shownName, systemErrorText(error)));
    m_ended = got == 0;
    return !m_ended;
}

bool LineBlockReader::inputWaits() const
{
    pollfd ready{m_handle, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

qsizetype LineBlockReader::wholeLinesEnd() const
{
    for (qsizetype at = m_pending.size() - 1; at >= 0; --at) {
        const char byte = m_pending[at];
        if (byte == '\n')
            return at + 1;
        // A CR last of all may be the first half of a CR LF still on its way.
        if (byte == '\r' && (at + 1 < m_pending.size() || m_ended))
            return at + 1;
    }
    return 0;
}

QByteArray LineBlockReader::take(qsizetype size)
{
    QByteArray block = m_pending.first(size);
    m_pending.remove(0, size);
    m_offset += size;
    return block;
}

QByteArray LineBlockReader::next()
{
    for (;;) {
        if (m_ended)
            return take(m_pending.size());
        // Full, or the input pauses: out with the whole lines there are. A
        // line longer than a block, or one not ended yet, waits for more.
        const bool full = m_pending.size() >= m_blockBytes;
        if (full || (!m_pending.isEmpty() && !inputWaits())) {
            if (const qsizetype end = wholeLinesEnd(); end > 0)
                return take(end);
        }
        readMore();
    }
}

QByteArray LineBlockReader::rest()
{
    while (readMore()) {
    }
    return take(m_pending.size());
}

qsizetype streamBlockBytes()
{
    bool ok = false;
    const qsizetype bytes = qEnvironmentVariableIntValue("LEXIWEAVE_CLI_BLOCK_BYTES", &ok);
    return ok && bytes >= 0 ? bytes : qsizetype(256) << 10;
}

} // namespace lexiweave
