#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace lexiweave {

// The size a --memory value names: a whole number of bytes, or of KiB, MiB
// or GiB with the suffix K, M or G (either case), as sort -S takes it;
// nothing for anything else, 0 and sizes past what a process can address.
std::optional<qint64> memorySizeNamed(QStringView text);

// The budget without --memory: a quarter of the machine's memory, or of
// the process's limit on its address space or data where that is less (as
// `prlimit` or `ulimit -v` set it), so that a limited run spills instead of
// running out.
qint64 defaultMemoryBudget();

} // namespace lexiweave
