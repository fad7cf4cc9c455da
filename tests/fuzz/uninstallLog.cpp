// Fuzz target: uninstall logs: split and decoded as the uninstall program reads them, replayed
// by it (both passes, every line kind) and by the setup program's rollback, over a machine held
// in memory.
#include "Setup/Setup/uninstallLog.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/memoryMachine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  UninstallLogText log = SplitUninstallLog(bytes.Data(), static_cast<size_t>(bytes.Size()));
  AutoArray<RString> newestFirst;
  for (size_t e = log.entries.size(); e-- > 0;)
  {
    const std::string &entry = log.entries[e];
    if (entry.size() <= static_cast<size_t>(MaxLogLineBytes)) newestFirst.Append(RString(entry.data(), static_cast<int>(entry.size())));
  }
  for (bool upgrade : {false, true})
  {
    MemoryUninstallPlatform platform;
    UserDirsInfo userDirs(platform);
    UninstallReplay replay(platform, userDirs, CStringW(L"c:\\game"), upgrade);
    replay.ReplayUninstallLog(newestFirst);
  }
  MemoryRemovalPlatform rollback;
  for (int e = 0; e < newestFirst.Size(); ++e)
  {
    CStringW line;
    if (DecodeLogLine(newestFirst[e], line)) ProcessUninstallLine(rollback, line);
  }
  return 0;
}
