// Taking over an earlier uninstall log: setup reads the log an interrupted run left in the install
// folder, drops its lines of the installer's temporary folder once that folder is gone, and
// composes the log again. Half the lines name the temporary folder, first or last in the file, or
// none do (an ordinary log of the same size): the three should cost about the same, growing
// linearly with the lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

namespace
{
namespace fs = std::filesystem;

/// Where the temporary folder's lines lie in the earlier log.
enum TempLines
{
  TempLinesFirst,
  TempLinesLast,
  TempLinesAbsent,
};

/// A scratch folder of its own, removed with what is in it.
class BenchFolder
{
public:
  BenchFolder() : _path(fs::temp_directory_path() / ("logTakeOverBench." + std::to_string(::getpid())))
  {
    fs::create_directories(_path / "install");
  }
  ~BenchFolder() { fs::remove_all(_path); }
  /// `relative` below the folder as a wide "\"-separated path, as the fake platform takes it.
  CStringW Path(const wchar_t *relative) const
  {
    CStringW path = Utf8ToWide(_path.string().c_str());
    path.Replace(L'/', L'\\');
    return path + L"\\" + relative;
  }

private:
  fs::path _path;
};

/// An earlier log of `count` lines: F lines of the game's files, and with `where` other than
/// TempLinesAbsent half of them F lines below the temporary folder `temp`.
std::string EarlierLog(int count, TempLines where, const CStringW &install, const CStringW &temp)
{
  std::string game = WideToUtf8(install).Data(), installer = WideToUtf8(temp).Data();
  int tempCount = where == TempLinesAbsent ? 0 : count / 2;
  std::string gameLines, tempLines;
  for (int i = 0; i < count - tempCount; ++i) gameLines += "F:" + game + "\\Data\\file" + std::to_string(i) + ".pak\r\n";
  for (int i = 0; i < tempCount; ++i) tempLines += "F:" + installer + "\\part" + std::to_string(i) + ".cab\r\n";
  return "Game\r\n" + (where == TempLinesFirst ? tempLines + gameLines : gameLines + tempLines);
}

void BM_LogTakeOver(benchmark::State &state, TempLines where)
{
  const int count = static_cast<int>(state.range(0));
  BenchFolder folder;
  FakeSetupPlatform platform;
  platform.tempFolder = folder.Path(L"temp\\");
  GProductName = L"Application";
  CStringW install = folder.Path(L"install");
  std::string bytes = EarlierLog(count, where, install, platform.tempFolder + L"Application - Installer");
  std::ofstream(FakeSetupPlatform::LocalPath(install + L"\\UnInstall.log"), std::ios::binary) << bytes;
  size_t kept = 0;
  for (auto _ : state)
  {
    CSetupObject setup(platform);
    setup._installFolder = install;
    setup._logs.Add(std::make_unique<CSetupLogFileItem>(CStringWArray{L"UnInstall.log"}, L"UnInstall.log",
      L"UnInstall.exe", L"Game", L"Game", false));
    setup.ReadEarlierLogs();
    setup.ForgetInstallerTemp();
    kept = setup.LogFileBytes(*setup._logs[0], CStringWArray()).size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_LogTakeOver, temp_first, TempLinesFirst)
  ->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogTakeOver, temp_last, TempLinesLast)
  ->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogTakeOver, temp_absent, TempLinesAbsent)
  ->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
} // namespace
