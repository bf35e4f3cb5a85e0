#pragma once

#include <cstdint>

// Counts the heap allocations the process makes (malloc, calloc, realloc), so that a figure
// can say how many allocations a line costs. Linking alloccount.cpp puts the counter in place.
std::uint64_t heapAllocations();
