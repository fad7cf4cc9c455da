// FastCAlloc: the registry of live chunk allocators and their usage report.
#include <algorithm>

#include "Es/Containers/array.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Memory/fastAlloc.hpp"
#include "Es/Memory/memAlloc.hpp"

FastCAllocRegistryTable FastCAllocRegistry;

FastCAlloc::FastCAlloc(int size, const char *name) : FastAlloc(size, name, HeaderExtraSize)
{
  // When the table already holds MaxItems allocators, the error is reported and this allocator
  // stays out of the registry, so its destructor will later report "FastCAlloc not listed?".
  if (FastCAllocRegistry.count >= FastCAllocRegistryTable::MaxItems)
  {
    FrameReportErrorAt("Es/Memory/fastAlloc", 634, "Out of FastCAlloc slots");
    return;
  }
  FastCAllocRegistry.items[FastCAllocRegistry.count++] = this;
}

FastCAlloc::~FastCAlloc()
{
  FastCAlloc **items = FastCAllocRegistry.items;
  int count = FastCAllocRegistry.count;
  // The search is linear and by address; entries are kept in registration order.
  FastCAlloc **found = std::find(items, items + count, this);
  if (found == items + count)
  {
    FrameReportErrorAt("Es/Memory/fastAlloc", 672, "FastCAlloc not listed?");
    return;
  }
  // Shifting the tail one place left keeps the remaining entries in registration order; the count
  // drops only after the shift.
  std::copy(found + 1, items + count, found);
  --FastCAllocRegistry.count;
}

void FastCAllocReport()
{
  // 256 pointers fit the local buffer in a 32-bit build, so the report itself needs no heap.
  AutoArray<FastCAlloc *, MemAllocLocal<1024>> list;
  for (int i = 0; i < FastCAllocRegistry.count; ++i)
  {
    FastCAlloc *allocator = FastCAllocRegistry.items[i];
    if (allocator->Allocated() != 0) list.Append(allocator);
  }
  // The key RefCount() * ItemSize() is taken in 64 bits so the product of two ints cannot
  // overflow. stable_sort keeps allocators with equal products in registration order. For example,
  // 10 of 48 bytes (480) prints before 100 of 4 bytes (400).
  std::stable_sort(list.begin(), list.end(), [](const FastCAlloc *a, const FastCAlloc *b) {
    return static_cast<long long>(a->RefCount()) * a->ItemSize() > static_cast<long long>(b->RefCount()) * b->ItemSize();
  });
  for (const FastCAlloc *allocator : list)
  {
    FrameLogText("%10s: requested %d, allocated %d", allocator->Name(), static_cast<int>(allocator->Requested()),
      static_cast<int>(allocator->Allocated()));
  }
}
