#include "textio/memory_budget.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace lexiweave {

namespace {

qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // A machine that will not say is taken to have a modest 4 GiB.
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
}

// The bytes one unit of a suffix stands for; 0 for no suffix of sort -S.
double unitOf(QStringView suffix)
{
    if (suffix.isEmpty())
        return 1024;
    if (suffix == u"%")
        return double(physicalMemory()) / 100;
    if (suffix == u"b")
        return 1;
    const qsizetype power = QStringView(u"KMGT").indexOf(suffix.front().toUpper());
    if (power < 0)
        return 0;
    const QStringView rest = suffix.sliced(1);
    if (rest.isEmpty() || rest == u"iB")
        return std::pow(1024.0, double(power + 1));
    if (rest == u"B")
        return std::pow(1000.0, double(power + 1));
    return 0;
}

// The limit a control group's file names; nothing for "max" and v1's
// "no limit" (a number near the largest).
std::optional<qint64> limitIn(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool isNumber = false;
    const qint64 limit = in.readAll().trimmed().toLongLong(&isNumber);
    if (!isNumber || limit <= 0 || limit >= (std::numeric_limits<qint64>::max() >> 1))
        return std::nullopt;
    return limit;
}

} // namespace

std::optional<qint64> memorySizeNamed(QStringView text)
{
    qsizetype digits = 0;
    while (digits < text.size() && (text[digits].isDigit() || text[digits] == u'.') && text[digits].unicode() < 128)
        ++digits;
    const QStringView number = text.first(digits);
    if (number.isEmpty() || number.count(u'.') > 1 || number == u".")
        return std::nullopt;
    const double unit = unitOf(text.sliced(digits));
    bool isNumber = false;
    const double bytes = number.toDouble(&isNumber) * unit;
    if (!isNumber || unit == 0 || bytes < 1 || bytes > double(std::numeric_limits<qint64>::max() >> 2))
        return std::nullopt;
    return qint64(bytes);
}

std::optional<qint64> controlGroupMemoryLimit(const QString &cgroupList, const QString &root)
{
    std::optional<qint64> lowest;
    for (const QString &line : cgroupList.split(u'\n', Qt::SkipEmptyParts)) {
        // "0::/PATH" for v2; "N:memory:/PATH" (perhaps "memory,..." ) for v1.
        const QStringList fields = line.split(u':');
        if (fields.size() < 3)
            continue;
        const bool v2 = fields[0] == u"0" && fields[1].isEmpty();
        if (!v2 && !fields[1].split(u',').contains(QStringLiteral("memory")))
            continue;
        const QString base = v2 ? root : root + QStringLiteral("/memory");
        const QString fileName = v2 ? QStringLiteral("memory.max") : QStringLiteral("memory.limit_in_bytes");
        // The group and those above it: a container sees its own at the root.
        QString path = fields.mid(2).join(u':');
        for (;;) {
            if (const std::optional<qint64> limit = limitIn(base + path + u'/' + fileName))
                lowest = std::min(lowest.value_or(*limit), *limit);
            if (path.isEmpty() || path == u"/")
                break;
            path.truncate(path.lastIndexOf(u'/'));
        }
    }
    return lowest;
}

// The most memory this process may take: the machine's, or less where a
// limit on its address space or data, or its control group's, says so.
static qint64 memoryWithinReach()
{
    qint64 reach = physicalMemory();
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            reach = std::min(reach, qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max())));
    }
    QFile groups(QStringLiteral("/proc/self/cgroup"));
    if (groups.open(QIODevice::ReadOnly)) {
        const QString list = QString::fromUtf8(groups.readAll());
        if (const std::optional<qint64> limit = controlGroupMemoryLimit(list, QStringLiteral("/sys/fs/cgroup")))
            reach = std::min(reach, *limit);
    }
    return reach;
}

qint64 defaultMemoryBudget()
{
    return memoryWithinReach() / 4;
}

} // namespace lexiweave
