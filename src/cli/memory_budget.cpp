/*
 * Turns a size written like 512M into bytes, and works out a default budget from the machine's
 * physical memory.
 */
#include "cli/memory_budget.h"

#include <algorithm>
#include <limits>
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
    // An unknown suffix leaves shift at 0 and stays among the digits, so "5T" is refused below.
    const QStringView digits = shift == 0 ? text : text.chopped(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool isNumber = false;
    const qint64 number = digits.toString().toLongLong(&isNumber);
    // Keeps the shifted result within a quarter of qint64's range; "2G" passes and gives 2 << 30 =
    // 2147483648.
    if (!isNumber || number <= 0 || number > (std::numeric_limits<qint64>::max() >> 2 >> shift))
        return std::nullopt;
    return number << shift;
}

qint64 defaultMemoryBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // A machine that will not say is given a modest budget.
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    // Widened before multiplying, since the byte count can exceed a 32-bit long; 16 GiB gives 4
    // GiB.
    return qint64(pages) * pageSize / 4;
}

} // namespace lexiweave
