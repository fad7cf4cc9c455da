// The CRC list "setup.crc": reading a list as the setup program loads it, and the lookup of
// every name in it as the copy of each item asks for its expected CRC.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Formats/crcListIndex.hpp"

namespace
{
/// `count` lines as tools/setuppack writes them, about 36 bytes each: names in folders of 100.
std::string CrcListText(int count)
{
  std::string text;
  char name[64];
  for (int i = 0; i < count; ++i)
  {
    std::snprintf(name, sizeof(name), "Data\\Folder%04d\\file%07d.pak", i / 100, i);
    text += CrcListLine(name, static_cast<uint32_t>(i) * 2654435761u);
  }
  return text;
}

void BM_CrcListRead(benchmark::State &state)
{
  std::string text = CrcListText(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    CCrcList list;
    ReadCrcList(text, list);
    benchmark::DoNotOptimize(list.GetSize());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CrcListRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// Read, then every name looked up once (with the ".gz" the copy of a packed item asks with).
void BM_CrcListReadAndFindAll(benchmark::State &state)
{
  std::string text = CrcListText(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    CCrcList list;
    ReadCrcList(text, list);
    CCrcListIndex index;
    uint32_t crc = 0;
    for (int i = 0; i < list.GetSize(); ++i) index.Find(list, CStringW(list.Name(i) + L".gz"), crc);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CrcListReadAndFindAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
