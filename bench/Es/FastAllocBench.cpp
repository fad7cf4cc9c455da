// FastAlloc against the allocator object for small items, and the cost of a timed scope.
#include <benchmark/benchmark.h>

#include <vector>

#include "Es/Memory/fastAlloc.hpp"
#include "Es/Memory/memFunctions.hpp"
#include "Es/Profiler/profiler.hpp"

namespace
{
// Each iteration allocates this many items before freeing any, so 1000 items are live at the peak.
constexpr int Items = 1000;

void BM_FastAllocSmallItems(benchmark::State &state)
{
  // The benchmark argument is the item size, 12 or 64 bytes.
  FastAlloc allocator(static_cast<int>(state.range(0)), "bench");
  std::vector<void *> items(Items);
  for (auto _ : state)
  {
    for (void *&p : items) p = allocator.Allocate();
    for (void *p : items) allocator.Deallocate(p);
  }
  // Counts allocations only; each one is paired with a free.
  state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_FastAllocSmallItems)->Arg(12)->Arg(64);

void BM_AllocatorObjectSmallItems(benchmark::State &state)
{
  size_t size = static_cast<size_t>(state.range(0));
  std::vector<void *> items(Items);
  for (auto _ : state)
  {
    // Same pattern and sizes through the current allocator object, for comparison with FastAlloc.
    for (void *&p : items) p = MemFunctionsCurrent->Allocate(size);
    for (void *p : items) MemFunctionsCurrent->Deallocate(p);
  }
  state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_AllocatorObjectSmallItems)->Arg(12)->Arg(64);

void BM_ProfilerScopeEnabled(benchmark::State &state)
{
  // Static, so the counter is registered once across all runs of the benchmark.
  static ProfilerCounterHandle handle(TimingProfiler, "benchScope", "*bench");
  int n = 0;
  for (auto _ : state)
  {
    // Each iteration opens and closes one scope whose enable flag comes from the counter.
    ProfilerScope scope(handle, handle.IsEnabled());
    benchmark::DoNotOptimize(++n);
    // A frame is ended whenever more than 40000 captures are held, and once more after the loop.
    if (TimingProfiler.CaptureCount() > 40000) TimingProfiler.EndFrame(0, 0, 1);
  }
  TimingProfiler.EndFrame(0, 0, 1);
}
BENCHMARK(BM_ProfilerScopeEnabled);
} // namespace

BENCHMARK_MAIN();
