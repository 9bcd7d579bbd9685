// SPDX-License-Identifier: MIT
#include "AllocationCount.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain thread-locals of the program itself, which need no allocation to reach.
thread_local int counting = 0;
thread_local long allocations = 0;

void Note()
{
    if (counting > 0)
        ++allocations;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    Note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Note();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    Note();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

}  // extern "C"

namespace bench {

AllocationCount::AllocationCount() : start_(allocations)
{
    ++counting;
}

AllocationCount::~AllocationCount()
{
    --counting;
}

long AllocationCount::Allocations() const
{
    return allocations - start_;
}

}  // namespace bench
