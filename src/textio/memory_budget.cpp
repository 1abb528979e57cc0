#include "textio/memory_budget.h"

#include <algorithm>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace lexiweave {

std::optional<qint64> memorySizeNamed(QStringView text)
{
    int shift = 0;
    if (!text.isEmpty()) {
        switch (text.back().toUpper().unicode()) {
        case u'K':
            shift = 10;
            break;
        case u'M':
            shift = 20;
            break;
        case u'G':
            shift = 30;
            break;
        }
    }
    const QStringView digits = shift == 0 ? text : text.chopped(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool isNumber = false;
    const qint64 number = digits.toString().toLongLong(&isNumber);
    if (!isNumber || number <= 0 || number > (std::numeric_limits<qint64>::max() >> 2 >> shift))
        return std::nullopt;
    return number << shift;
}

// The most memory this process may take: the machine's, or less where a
// limit on its address space or data says so.
static qint64 memoryWithinReach()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // A machine that will not say is taken to have a modest 4 GiB.
    qint64 reach = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            reach = std::min(reach, qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max())));
    }
    return reach;
}

qint64 defaultMemoryBudget()
{
    return memoryWithinReach() / 4;
}

} // namespace lexiweave
