// The global heap wrappers over GlobalAlloc, GlobalFree and GlobalReAlloc.
#include "Es/Memory/globalHeap.hpp"

#include <windows.h>

void *GlobalHeapAlloc(size_t size) { return GlobalAlloc(GMEM_FIXED, size); }

void GlobalHeapFree(void *mem)
{
  if (mem) GlobalFree(mem);
}

void *GlobalHeapRealloc(void *mem, size_t size) { return GlobalReAlloc(mem, size, 0); }
