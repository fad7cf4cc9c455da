// The memory the uninstall program's second stage takes for a log of the largest size: read,
// split, sorted for the removal and written again, then what it names looked up for the note on
// a kept folder, as RunUninstall does it. Every
// allocation of the program goes through the counting operator new below; the benchmark
// reports the most bytes held at once, beyond what was held before, against the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/WinApp/pathText.hpp"
#include "bench/UnInstall/benchPlatform.hpp"

namespace
{
std::atomic<size_t> HeldBytes{0}; ///< bytes allocated and not yet freed
std::atomic<size_t> PeakBytes{0}; ///< the most of HeldBytes since the last reset

void *Allocate(size_t size)
{
  void *block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  size_t held = HeldBytes += malloc_usable_size(block);
  for (size_t peak = PeakBytes; held > peak && !PeakBytes.compare_exchange_weak(peak, held);) {}
  return block;
}

void Free(void *block)
{
  if (!block) return;
  HeldBytes -= malloc_usable_size(block);
  std::free(block);
}
} // namespace

void *operator new(size_t size) { return Allocate(size); }
void *operator new[](size_t size) { return Allocate(size); }
void operator delete(void *block) noexcept { Free(block); }
void operator delete[](void *block) noexcept { Free(block); }
void operator delete(void *block, size_t) noexcept { Free(block); }
void operator delete[](void *block, size_t) noexcept { Free(block); }

namespace
{
const wchar_t LogPath[] = L"C:\\Games\\Dunmere\\UnInstall.log";

/// A log of exactly MaxLogFileBytes: the name, then `line` again and again, the last line
/// padded (or the file filled with line ends) to the size.
std::string LogOfLines(const std::string &line)
{
  std::string bytes = "Dunmere\r\n";
  bytes.reserve(MaxLogFileBytes);
  while (bytes.size() + 2 * line.size() <= MaxLogFileBytes) bytes += line;
  size_t left = MaxLogFileBytes - bytes.size();
  bytes += left > 4 ? "F:" + std::string(left - 4, 'x') + "\r\n" : std::string(left, '\n');
  return bytes;
}

/// The second stage's handling of the log in `platform`: read and checked, sorted, written
/// again (the bytes go once written), then the paths it names for the note on a kept folder.
size_t RemoveOnce(BenchPlatform &platform)
{
  UninstallLogFile file;
  ReadUninstallLogFile(platform, LogPath, file);
  RemovalOrder order = OrderForRemoval(std::move(file.entries), CStringW(LogPath), file.appName);
  RemovalLogCuts cuts;
  size_t written = RemovalLogBytes(file.nameLine, order, file.finished, cuts).size();
  return written + order.rest.size() + NamedPathHashes(order, FolderOfPath(CStringW(LogPath))).size();
}

void BM_LogMemory(benchmark::State &state, const std::string &line)
{
  BenchPlatform platform;
  platform.log = LogOfLines(line);
  size_t peak = 0;
  for (auto _ : state)
  {
    size_t before = HeldBytes;
    PeakBytes = before;
    benchmark::DoNotOptimize(RemoveOnce(platform));
    peak = std::max(peak, PeakBytes - before);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["times_file"] = static_cast<double>(peak) / static_cast<double>(platform.log.size());
}
BENCHMARK_CAPTURE(BM_LogMemory, empty_lines, std::string("\r\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogMemory, shortest_entries, std::string("F:x\r\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogMemory, shortest_entries_lf, std::string("F:x\n"))->Unit(benchmark::kMillisecond);
// Lines of one char are no entry the removal can take, but a log's lines all the same: kept,
// written again and replayed (as nothing).
BENCHMARK_CAPTURE(BM_LogMemory, one_char_lines, std::string("x\r\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogMemory, ordinary_files,
  std::string("F:C:\\Games\\Dunmere\\Data\\Textures\\ground_sand_0042.paa\r\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogMemory, longest_lines, "F:" + std::string(MaxLogLineBytes - 2, 'a') + "\r\n")
  ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
