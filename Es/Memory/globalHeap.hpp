// Plain wrappers of the Windows global heap (fixed blocks); the C runtime heap natively.
#pragma once

#include <cstddef>

/// A fixed block of `size` bytes (GlobalAlloc with GMEM_FIXED); null on failure.
void *GlobalHeapAlloc(size_t size);
/// Gives a block back (GlobalFree); null does nothing.
void GlobalHeapFree(void *mem);
/// Resizes a block (GlobalReAlloc without flags): null on failure, the old block then stays
/// valid. Windows never moves a fixed block here (it fails when the block cannot grow in
/// place); the native stand-in may move it.
void *GlobalHeapRealloc(void *mem, size_t size);
