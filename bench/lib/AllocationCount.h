// SPDX-License-Identifier: MIT
// Counts the heap allocations the calling thread makes while counting is on:
// every malloc, calloc and realloc, which operator new and Qt's containers
// come down to. Linked into a benchmark program, it takes the place of the C
// library's allocator entry points and hands each call on to it.
#pragma once

namespace bench {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Allocations on this thread since the count began.
    long Allocations() const;

private:
    long start_;
};

}  // namespace bench
