/*
 * Adds a test row with the index of each available set of kernels, and lets a KernelSetInUse
 * switch to the set at such an index and back.
 */
#include "support/kernel_sets.h"

#include <QTest>

namespace lexiweave {

void addKernelSetRows()
{
    QTest::addColumn<int>("kernels");
    const std::span<const simd::Kernels *const> sets = simd::availableKernels();
    for (int set = 0; set < int(sets.size()); ++set)
        QTest::newRow(sets[size_t(set)]->name) << set;
}

KernelSetInUse::KernelSetInUse(int kernels) : m_before(simd::kernels())
{
    simd::useKernels(*simd::availableKernels()[size_t(kernels)]);
}

KernelSetInUse::~KernelSetInUse()
{
    simd::useKernels(m_before);
}

} // namespace lexiweave
