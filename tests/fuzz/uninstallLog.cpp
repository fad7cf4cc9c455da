// Fuzz target: uninstall logs: read and decoded as the uninstall program reads them, replayed
// by it (both passes, every line kind) and by the setup program's rollback, over a machine held
// in memory.
#include <string>
#include <vector>

#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/memoryMachine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  std::vector<std::wstring> newestFirst;
  for (bool upgrade : {false, true})
  {
    MemoryUninstallPlatform platform;
    platform.log.assign(reinterpret_cast<const char *>(data), size);
    CStringW appName;
    newestFirst.clear();
    if (!ReadUninstallLog(platform, L"c:\\game\\uninstall.log", appName, &newestFirst)) return 0;
    UserDirsInfo userDirs(platform);
    UninstallReplay replay(platform, userDirs, CStringW(L"c:\\game"), upgrade);
    replay.ReplayUninstallLog(newestFirst);
  }
  MemoryRemovalPlatform rollback;
  for (const std::wstring &line : newestFirst) ProcessUninstallLine(rollback, line.c_str());
  return 0;
}
