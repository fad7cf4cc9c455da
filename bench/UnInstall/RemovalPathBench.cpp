// The removal's look at one deep log line: a path of one-letter folders below the install
// folder, 4 to 64 KiB long. Its text is read once and each part asked about once, so the time
// per byte should stay the same however deep the line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Setup/Common/memoryRegistry.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/UnInstall/removalPath.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "bench/UnInstall/benchPlatform.hpp"

namespace
{
const wchar_t InstallFolder[] = L"C:\\Games\\Game";

/// An F line of `bytes` bytes: the install folder, then "a\" as often as fits, then a file.
std::wstring DeepLine(size_t bytes)
{
  std::wstring line = L"F:" + std::wstring(InstallFolder) + L"\\";
  while (line.size() + 2 + 5 <= bytes) line += L"a\\";
  line += L"x.dll";
  return line + std::wstring(bytes - line.size(), L'x');
}

/// Folders that are all there, none a link, or none there at all; each answer at once, so that
/// what is timed is the removal's own work, not the file system's.
class StubFolders : public MemoryRegistry
{
public:
  explicit StubFolders(bool there) : _there(there) {}
  bool PathExists(const wchar_t *) override { return _there; }
  bool IsLink(const wchar_t *) override { return false; }
  bool RemoveFile(const wchar_t *) override { return false; }
  bool MakeWritable(const wchar_t *) override { return false; }
  bool RemoveFolder(const wchar_t *) override { return false; }
  bool RemoveLink(const wchar_t *, bool) override { return false; }
  bool ListFolder(const wchar_t *, std::vector<RemovalFolderEntry> &entries) override
  {
    entries.clear();
    return false;
  }
  void LeaveFolder(const wchar_t *) override {}
  bool CallGameExplorerRemoval(const wchar_t *, const RemovalGuid *) override { return false; }

private:
  bool _there;
};

/// The uninstall program's calls over StubFolders.
class StubPlatform : public BenchPlatform
{
public:
  explicit StubPlatform(bool there) : _folders(there) {}
  IRemovalPlatform &Removal() override { return _folders; }

private:
  StubFolders _folders;
};

/// A log of the one line, taken at its word only inside the install folder, then replayed over
/// folders that are not there: the walk ends at the first.
void BM_UntrustedDeepLine(benchmark::State &state)
{
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
  LogEntries entries;
  entries.Add(DeepLine(bytes));
  StubPlatform platform(false);
  for (auto _ : state)
  {
    RemovalOrder order = OrderForRemoval(entries, CStringW(), CStringW());
    KeepInsideFolder(order, CStringW(InstallFolder));
    UserDirsInfo userDirs(platform);
    UninstallReplay replay(platform, userDirs, CStringW(InstallFolder), false);
    replay.ReplayUninstallLog(order);
    benchmark::DoNotOptimize(replay.Leftovers().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_UntrustedDeepLine)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMillisecond);

/// Every folder there and none a link: the walk asks about every part.
void BM_WalkOfEveryPart(benchmark::State &state)
{
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
  const std::wstring path = DeepLine(bytes).substr(2), folderKey = WindowsPathKey(InstallFolder);
  StubFolders platform(true);
  for (auto _ : state)
  {
    RemovalPath read = ReadRemovalPath(path, folderKey);
    benchmark::DoNotOptimize(ReachedWithoutLinks(platform, path, read.walkFrom));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WalkOfEveryPart)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMillisecond);
} // namespace
