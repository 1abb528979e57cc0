#include "textio/line_block_reader.h"

#include "common/failure.h"
#include "common/file_replacement.h"
#include "common/termination_signals.h"
#include "common/text_room.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace lexiweave {

namespace {

constexpr qsizetype readBytes = 64 << 10;
// Input that keeps coming, but slowly, still comes out this often.
constexpr std::chrono::milliseconds longestWait(100);

} // namespace

LineBlockReader::LineBlockReader(int handle, QString shownName, qsizetype blockBytes, LongLines longLines,
                                 std::stop_token stop, QByteArray alreadyRead)
    : m_handle(handle), m_shownName(std::move(shownName)), m_stop(std::move(stop)),
      m_blockBytes(qMax(blockBytes, qsizetype(1))), m_longLines(longLines), m_pending(std::move(alreadyRead)),
      m_blockStarted(std::chrono::steady_clock::now())
{
}

bool LineBlockReader::readMore()
{
    const qsizetype had = m_pending.size();
    // What a block still lacks at once, so that little is left over after
    // it; a long line in ever larger pieces, into room that grows at once by
    // as much and takes huge pages: no copy at every read. A block's room is
    // its size: a block in the making takes no more.
    const qsizetype want = qMax(qMax(readBytes, m_blockBytes - had), had);
    if (had + want <= m_blockBytes)
        m_pending.reserve(had + want);
    else if (m_pending.capacity() < had + want)
        reserveRoom(m_pending, 2 * (had + want));
    // A termination signal held meanwhile (while a result replaces a file),
    // or the end of the run, ends a wait for input that may never come.
    while (!inputWaits(longestWait)) {
        if (m_stop.stop_requested())
            throw ReadingStopped();
        if (heldTerminationSignal() != 0) {
            throw FileFailure(m_shownName,
                              QStringLiteral("stopped by signal %1").arg(heldTerminationSignal()));
        }
    }
    m_pending.resize(had + want);
    ssize_t got;
    // A plain blocking read: it returns as soon as anything is there.
    do
        got = ::read(m_handle, m_pending.data() + had, want);
    while (got < 0 && errno == EINTR);
    const int error = errno;
    m_pending.resize(had + qMax(got, ssize_t(0)));
    if (got < 0)
        throw FileFailure(m_shownName, systemErrorText(error));
    if (had == 0)
        m_blockStarted = std::chrono::steady_clock::now();
    m_ended = got == 0;
    return !m_ended;
}

bool LineBlockReader::inputWaits(std::chrono::milliseconds wait) const
{
    pollfd ready{m_handle, POLLIN, 0};
    return ::poll(&ready, 1, int(wait.count())) == 1;
}

void LineBlockReader::readUtf16(ByteOrder order)
{
    m_unit = 2;
    m_highByteFirst = order == ByteOrder::HighByteFirst;
    m_blockBytes = qMax<qsizetype>(wholeUnits(m_blockBytes), 2);
}

char16_t LineBlockReader::unitAt(QByteArrayView bytes, qsizetype at) const
{
    if (m_unit == 1)
        return uchar(bytes[at]);
    const char16_t first = uchar(bytes[at]), second = uchar(bytes[at + 1]);
    return m_highByteFirst ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
}

bool LineBlockReader::endsWithBreak(QByteArrayView bytes) const
{
    const qsizetype last = wholeUnits(bytes.size()) - m_unit;
    return last >= 0 && last + m_unit == bytes.size() && (unitAt(bytes, last) == u'\n' || unitAt(bytes, last) == u'\r');
}

qsizetype LineBlockReader::breakEnd(qsizetype at) const
{
    const char16_t unit = unitAt(at);
    if (unit == u'\n')
        return at + m_unit;
    if (unit != u'\r')
        return 0;
    if (at + 2 * m_unit <= m_pending.size())
        return unitAt(at + m_unit) == u'\n' ? at + 2 * m_unit : at + m_unit;
    // A CR last of all may be the first half of a CR LF still on its way.
    return m_ended ? at + m_unit : 0;
}

qsizetype LineBlockReader::blockEnd()
{
    const qsizetype size = m_pending.size();
    const qsizetype limit = wholeUnits(qMin(size, m_blockBytes));
    // The last line that ends within the block's size...
    for (qsizetype to = limit; to > m_searchedTo;) {
        const qsizetype at = lastBreakByteIn(m_searchedTo, to);
        if (at < 0)
            break;
        if (const qsizetype end = breakEnd(at); end > 0)
            return end;
        to = at;
    }
    if (m_longLines == LongLines::Cut) {
        if (const qsizetype cut = cutInLine(limit); cut > 0)
            return cut;
    }
    // ... or else the end of the line that runs past it, looked for many
    // bytes at a time. What was looked through is not looked through again
    // while a long line comes in.
    const qsizetype found = firstBreakByteFrom(qMax(limit, m_searchedTo));
    if (found < 0) {
        // Short of a CR last of all, which is a break once its next unit comes.
        const qsizetype whole = wholeUnits(size);
        m_searchedTo = !m_ended && whole > 0 && unitAt(whole - m_unit) == u'\r' ? whole - m_unit : whole;
        return 0;
    }
    const qsizetype end = breakEnd(found);
    // A CR last of all is looked at again once its next unit is there.
    m_searchedTo = end > 0 ? 0 : found;
    return end;
}

qsizetype LineBlockReader::lastBreakByteIn(qsizetype from, qsizetype to) const
{
    if (m_unit == 2) {
        for (qsizetype at = wholeUnits(to) - 2; at >= from; at -= 2) {
            if (const char16_t unit = unitAt(at); unit == u'\n' || unit == u'\r')
                return at;
        }
        return -1;
    }
    // The CR of a CR LF comes before its LF: a CR counts only after the last LF.
    const char *const begin = m_pending.constData();
    const auto *lf = static_cast<const char *>(::memrchr(begin + from, '\n', size_t(to - from)));
    const qsizetype afterLf = lf ? lf - begin + 1 : from;
    if (const auto *cr = static_cast<const char *>(::memrchr(begin + afterLf, '\r', size_t(to - afterLf))))
        return cr - begin;
    return lf ? lf - begin : -1;
}

qsizetype LineBlockReader::firstBreakByteFrom(qsizetype from) const
{
    if (m_unit == 2) {
        for (qsizetype at = from; at + 2 <= m_pending.size(); at += 2) {
            if (const char16_t unit = unitAt(at); unit == u'\n' || unit == u'\r')
                return at;
        }
        return -1;
    }
    const QByteArrayView rest = QByteArrayView(m_pending).sliced(from);
    const qsizetype lf = rest.indexOf('\n');
    const qsizetype cr = (lf < 0 ? rest : rest.first(lf)).indexOf('\r');
    const qsizetype found = cr >= 0 ? cr : lf;
    return found < 0 ? -1 : from + found;
}

bool LineBlockReader::cutsWell(qsizetype at) const
{
    const char16_t before = unitAt(at - m_unit);
    if (before == u'\r')
        return false;
    const bool readPast = at + m_unit <= m_pending.size();
    if (m_unit == 2)
        return readPast ? !QChar::isLowSurrogate(unitAt(at)) : !QChar::isHighSurrogate(before);
    // At the end of what was read, only after a character of one byte.
    return readPast ? (uchar(m_pending[at]) & 0xC0) != 0x80 : before < 0x80;
}

qsizetype LineBlockReader::cutInLine(qsizetype limit) const
{
    for (qsizetype at = wholeUnits(limit); at > 0; at -= m_unit) {
        if (cutsWell(at))
            return at;
    }
    for (qsizetype at = wholeUnits(limit) + m_unit; at < wholeUnits(m_pending.size()); at += m_unit) {
        if (cutsWell(at))
            return at;
    }
    return 0;
}

QByteArray LineBlockReader::take(qsizetype size)
{
    // Handed over in the room it was read into; only what was read past it,
    // the start of a line, is copied.
    QByteArray block = std::exchange(m_pending, QByteArray());
    if (size < block.size())
        m_pending = block.sliced(size);
    block.truncate(size);
    m_continuesALine = std::exchange(m_cutInsideALine, !m_ended && !endsWithBreak(block));
    m_offset += size;
    m_searchedTo = 0;
    return block;
}

QByteArray LineBlockReader::next()
{
    for (;;) {
        if (m_ended)
            return take(m_pending.size());
        // Full, waited long enough, or the input pauses: out with the whole
        // lines there are. A line longer than a block, or one not ended yet,
        // waits for more.
        const bool full = m_pending.size() >= m_blockBytes;
        const bool due = !m_pending.isEmpty()
            && (std::chrono::steady_clock::now() - m_blockStarted >= longestWait
                || !inputWaits(std::chrono::milliseconds(0)));
        if (full || due) {
            if (const qsizetype end = blockEnd(); end > 0)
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
