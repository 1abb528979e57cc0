/*
 * Caps the process's data with a soft RLIMIT_DATA a little above its present use. Where the use or
 * the limit cannot be read or set, the object stays inactive and its destructor changes nothing.
 */
#include "support/memory_limit.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace lexiweave {

#ifdef Q_OS_LINUX
// The process's private data as the limit counts it (VmData), in bytes.
static std::size_t dataInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmData: 1234 kB" loses its seven-character label and its unit, and gives 1234 * 1024 =
        // 1263616 bytes.
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').constFirst().toULongLong() * 1024;
    }
    return 0;
}
#endif

MemoryLimit::MemoryLimit([[maybe_unused]] std::size_t headroom)
{
#ifdef Q_OS_LINUX
    rlimit limit{};
    const std::size_t inUse = dataInUse();
    if (inUse == 0 || getrlimit(RLIMIT_DATA, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    // The hard limit stays as it was read, so the destructor may raise the soft one again without
    // privileges.
    limit.rlim_cur = inUse + headroom;
    m_active = setrlimit(RLIMIT_DATA, &limit) == 0;
#endif
}

MemoryLimit::~MemoryLimit()
{
#ifdef Q_OS_LINUX
    if (!m_active)
        return;
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = m_previous;
    setrlimit(RLIMIT_DATA, &limit);
#endif
}

} // namespace lexiweave
