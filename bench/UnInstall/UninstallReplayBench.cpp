// The replay of an uninstall log: a profile configuration's entry names (P lines), the same with
// the configuration's folder spelled anew after each, or another configuration's folder after
// each, beside as many deletions of files that are not there (F lines), the commonest line of a
// log. All touch the disk once per line at most, so they should grow alike with the number of
// lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "bench/UnInstall/benchPlatform.hpp"

namespace
{
namespace fs = std::filesystem;

/// `lines` (newest first) sorted for the replay, with no log to keep for last.
RemovalOrder NewestFirst(const std::vector<std::wstring> &lines)
{
  LogEntries entries;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) entries.Add(*line);
  return OrderForRemoval(std::move(entries), CStringW(), CStringW());
}

/// A folder of its own for one benchmark, removed with what is in it.
class BenchFolder
{
public:
  BenchFolder() : _path(fs::temp_directory_path() / ("uninstallReplayBench." + std::to_string(::getpid())))
  {
    fs::create_directories(_path);
  }
  ~BenchFolder() { fs::remove_all(_path); }
  const fs::path &Path() const { return _path; }

private:
  fs::path _path;
};

/// Replays `lines` against `folder` once per iteration; `items` lines count as processed.
void ReplayEach(benchmark::State &state, const std::vector<std::wstring> &lines, const BenchFolder &folder, int items)
{
  BenchPlatform platform;
  for (auto _ : state)
  {
    UserDirsInfo userDirs(platform);
    UninstallReplay(platform, userDirs, CStringW(folder.Path().wstring().c_str()), false).ReplayUninstallLog(NewestFirst(lines));
    benchmark::DoNotOptimize(userDirs.DirNames().Size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
}

/// A spelling of `folder` of its own for each `number`: its bits as "\." and "/" after it,
/// which Windows reads as the folder itself.
std::wstring FolderSpelling(const std::wstring &folder, int number)
{
  std::wstring spelling = folder;
  for (int bit = 0; bit < 16; ++bit) spelling += (number >> bit) & 1 ? L"\\." : L"/";
  return spelling;
}

/// What follows each entry line of BM_ReplayProfileLines.
enum class AfterEntry
{
  Nothing,     ///< the one configuration, the one spelling
  Respelled,   ///< an M line that spells the folder anew: one file read once however spelled
  AnotherFile, ///< an M line of a folder of its own, with an empty configuration of its own
};

/// The folder, the configuration with `count` values, then an entry line for each (the log's
/// order, newest first, as the replay gets it), each followed as `after` says.
void BM_ReplayProfileLines(benchmark::State &state, AfterEntry after)
{
  const int count = static_cast<int>(state.range(0));
  BenchFolder folder;
  std::ofstream config(folder.Path() / "profile.cfg");
  for (int i = 0; i < count; ++i) config << "Dir" << i << " = \"Saves" << i << "\";\n";
  config.close();
  std::vector<std::wstring> lines{L"P:M:" + folder.Path().wstring(), L"P:P:profile.cfg"};
  for (int i = 0; i < count; ++i)
  {
    lines.push_back(L"P:E:Dir" + std::to_wstring(i));
    if (after == AfterEntry::Respelled) lines.push_back(L"P:M:" + FolderSpelling(folder.Path().wstring(), i));
    if (after != AfterEntry::AnotherFile) continue;
    fs::path other = folder.Path() / std::to_string(i);
    fs::create_directory(other);
    std::ofstream(other / "profile.cfg").close();
    lines.push_back(L"P:M:" + other.wstring());
  }
  ReplayEach(state, lines, folder, count);
}
BENCHMARK_CAPTURE(BM_ReplayProfileLines, one_spelling, AfterEntry::Nothing)
  ->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayProfileLines, spelled_anew, AfterEntry::Respelled)
  ->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayProfileLines, other_files, AfterEntry::AnotherFile)
  ->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ReplayMissingFileLines(benchmark::State &state)
{
  const int count = static_cast<int>(state.range(0));
  BenchFolder folder;
  std::vector<std::wstring> lines;
  for (int i = 0; i < count; ++i) lines.push_back(L"F:" + (folder.Path() / ("missing" + std::to_string(i))).wstring());
  ReplayEach(state, lines, folder, count);
}
BENCHMARK(BM_ReplayMissingFileLines)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
