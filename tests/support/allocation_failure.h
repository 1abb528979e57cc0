#pragma once

// Test programs that link allocation_failure.cpp have their own global
// operator new, which an AllocationFailure makes throw std::bad_alloc while
// it lives, as when memory runs out. Qt's strings and lists allocate with
// malloc and are not affected.
class AllocationFailure
{
public:
    // Every allocation on any thread but this one fails, as when memory runs
    // out in a worker thread.
    static AllocationFailure onOtherThreads();
    // Every allocation after the first `spared` fails, on any thread.
    static AllocationFailure after(int spared);

    ~AllocationFailure();
    AllocationFailure(const AllocationFailure &) = delete;
    AllocationFailure &operator=(const AllocationFailure &) = delete;

    // How many allocations failed so far.
    static int failures();

private:
    AllocationFailure(bool otherThreadsOnly, int spared);
};
