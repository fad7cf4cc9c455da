// Fuzz target: uninstall logs: read, checked and decoded as the uninstall program reads them,
// rewritten in removal order and replayed by it (every line kind, each done line cut off the
// log), and replayed by the setup program's rollback, over a machine held in memory. A log
// rewritten in removal order reads back as the same order, and a log cut after its done lines
// holds exactly the lines that are left; a finished log stays verified whole through both; the
// removal changes nothing behind the machine's links.
#include <cstdlib>
#include <string>
#include <vector>

#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/gameDirs.hpp"
#include "Setup/UnInstall/removalOrder.hpp"
#include "Setup/UnInstall/uninstallLogReader.hpp"
#include "Setup/UnInstall/uninstallReplay.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/memoryMachine.hpp"

namespace
{
const wchar_t LogPath[] = L"c:\\game\\uninstall.log";

/// The order of the log that `platform` holds now.
RemovalOrder ReadOrder(MemoryUninstallPlatform &platform, UninstallLogFile &file)
{
  if (!ReadUninstallLogFile(platform, LogPath, file)) std::abort();
  return OrderForRemoval(file.entries, CStringW(LogPath), file.appName);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  LogEntries entries;
  for (bool upgrade : {false, true})
  {
    MemoryUninstallPlatform platform;
    platform.log.assign(reinterpret_cast<const char *>(data), size);
    UninstallLogFile file;
    RemovalOrder order = ReadOrder(platform, file);
    entries = file.entries;
    if (file.damage.noName) continue;
    RemovalLogCuts cuts;
    bool closed = file.finished && !file.damage.Any();
    platform.log = RemovalLogBytes(file.nameLine, order, closed, cuts);
    UninstallLogFile again;
    RemovalOrder reread = ReadOrder(platform, again);
    bool same = again.nameLine == file.nameLine;
    for (auto group : {&RemovalOrder::profile, &RemovalOrder::holding, &RemovalOrder::ownFiles, &RemovalOrder::entry, &RemovalOrder::rest})
      same = same && reread.Texts(reread.*group) == order.Texts(order.*group);
    if (!same || again.damage.droppedLines != 0 || again.damage.recordMismatch || again.finished != closed) std::abort();
    UserDirsInfo userDirs(platform);
    UninstallReplay replay(platform, userDirs, CStringW(L"c:\\game"), upgrade);
    replay.ReplayUninstallLog(order, [&](size_t i) {
      platform.CutFile(LogPath, cuts.Before(order, i));
      // What a removal killed now leaves for the next one: the lines not done yet.
      if (i == order.rest.size() / 2 && (ReadOrder(platform, again).rest.size() != i || again.damage.droppedLines != 0 ||
                                          again.damage.recordMismatch || again.finished != closed))
        std::abort();
    });
    // Whatever the log names, nothing behind a link is touched.
    if (platform.removal.changedBehindLink) std::abort();
  }
  MemoryRemovalPlatform rollback;
  for (size_t line = entries.size(); line-- > 0;) ProcessUninstallLine(rollback, entries.Text(line).c_str());
  return 0;
}
