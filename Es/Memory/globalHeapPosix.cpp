// Native stand-in for the global heap wrappers: the C runtime heap.
#include "Es/Memory/globalHeap.hpp"

#include <cstdlib>

void *GlobalHeapAlloc(size_t size) { return std::malloc(size); }

void GlobalHeapFree(void *mem) { std::free(mem); }

void *GlobalHeapRealloc(void *mem, size_t size) { return std::realloc(mem, size); }
