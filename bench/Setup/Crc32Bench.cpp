// CCrc32 over the copy worker's 256 KB blocks, beside zlib's crc32 on the same block: the check
// value is computed on every byte copied. zlib's CRC uses another polynomial (reflected) but does
// the same work per byte, so it is the peer to measure against.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/crc32Kernels.hpp"

namespace
{
constexpr size_t CopyBlockBytes = 262144;

std::vector<unsigned char> CopyBlock()
{
  std::vector<unsigned char> block(CopyBlockBytes);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 31 + 7);
  return block;
}

void BM_Crc32CopyBlock(benchmark::State &state)
{
  std::vector<unsigned char> block = CopyBlock();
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

/// The table method alone: what processors without carry-less multiplication get.
void BM_Crc32TableCopyBlock(benchmark::State &state)
{
  std::vector<unsigned char> block = CopyBlock();
  for (auto _ : state)
  {
    uint32_t value = Crc32Kernels::AdvanceTable(0xFFFFFFFF, block.data(), block.size());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_Crc32TableCopyBlock);

void BM_ZlibCrc32CopyBlock(benchmark::State &state)
{
  std::vector<unsigned char> block = CopyBlock();
  for (auto _ : state)
  {
    uLong value = crc32(0L, block.data(), static_cast<uInt>(block.size()));
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_ZlibCrc32CopyBlock);
} // namespace

BENCHMARK_MAIN();
