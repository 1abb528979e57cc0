#pragma once

#include "common/simd/kernels.h"

namespace lexiweave {

// Tables of the fast paths run once with every set of kernels the processor
// runs (common/simd/kernels.h), each set a row named after it.

// An int column "kernels", the set's place in simd::availableKernels(), and
// a row for each set, plainest first: from initTestCase_data() every test of
// the class runs with each set, from a test's own _data() that test does.
void addKernelSetRows();

// The set of a row's "kernels" column in use while this lives; the set in
// use before comes back after.
class KernelSetInUse
{
public:
    explicit KernelSetInUse(int kernels);
    ~KernelSetInUse();
    KernelSetInUse(const KernelSetInUse &) = delete;
    KernelSetInUse &operator=(const KernelSetInUse &) = delete;

private:
    const simd::Kernels &m_before;
};

} // namespace lexiweave
