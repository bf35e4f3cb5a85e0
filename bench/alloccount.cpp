#include "alloccount.h"

#include <atomic>
#include <cstddef>

// The executable's own malloc family wins over the C library's for every library it loads
// (Qt's containers included); each one counts and hands on to glibc's implementation.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *ptr, std::size_t size);

namespace {
std::atomic<std::uint64_t> allocations{0};
}

void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *ptr, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(ptr, size);
}
}

std::uint64_t heapAllocations()
{
    return allocations.load(std::memory_order_relaxed);
}
