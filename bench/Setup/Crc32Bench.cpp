// CCrc32 over the copy worker's 256 KB blocks: the check value is computed on every byte copied.
#include <benchmark/benchmark.h>

#include <vector>

#include "Setup/Setup/Formats/crc32.hpp"

namespace
{
constexpr size_t CopyBlockBytes = 262144;

void BM_Crc32CopyBlock(benchmark::State &state)
{
  std::vector<unsigned char> block(CopyBlockBytes);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 31 + 7);
  CCrc32 crc;
  for (auto _ : state)
  {
    crc.Reset();
    crc.Update(block.data(), block.size());
    benchmark::DoNotOptimize(crc.GetValue());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_Crc32CopyBlock);
} // namespace

BENCHMARK_MAIN();
