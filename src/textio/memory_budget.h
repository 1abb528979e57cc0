#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace lexiweave {

// The size a --memory value names, as sort -S takes it: a number, decimals
// allowed, with an optional suffix: % (of the machine's memory), b (bytes),
// K, M, G or T (powers of 1024; KB, MB... powers of 1000); a bare number is
// KiB. Nothing for anything else, below one byte and sizes past what a
// process can address.
std::optional<qint64> memorySizeNamed(QStringView text);

// The budget without --memory: a quarter of the machine's memory, or of
// the process's limit on its address space or data (as `prlimit` or
// `ulimit -v` set it), or of its control group's memory limit (a
// container's), where that is less, so that a limited run spills instead of
// running out.
qint64 defaultMemoryBudget();

// The lowest memory limit of the control groups a process is in, as
// `cgroupList` (the text of /proc/self/cgroup) names them below `root`
// (/sys/fs/cgroup): cgroup v2's memory.max and v1's
// memory.limit_in_bytes, of its group and of those above it; nothing
// when there is none.
std::optional<qint64> controlGroupMemoryLimit(const QString &cgroupList, const QString &root);

} // namespace lexiweave
