// Tests of the rollback's decision for each line of a run's log: which comes first when a line
// is at once kept aside, held by the earlier log, never placed or a firewall exception.
#include "Setup/Setup/State/runRollback.hpp"

#include <gtest/gtest.h>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/State/copyTransaction.hpp"
#include "Setup/Setup/State/setupLogFileItem.hpp"

namespace
{
/// What the copy did with C:\game\a.txt before the line is undone.
enum class Copy
{
  Nothing,     ///< no item of the run copied to it
  Targeted,    ///< Target, and nothing after
  Placed,      ///< Target, then RecordPlaced
  KeptAside,   ///< Target, then RecordKept (spelled C:\game\.\a.txt)
};

struct UndoCase
{
  const char *name;
  Copy copy;
  const wchar_t *line;    ///< the line of the run's log
  const wchar_t *earlier; ///< the line as the earlier log held it; null: it did not
  bool earlierOnDisc;     ///< that log's file was there when the copy began
  LineUndo undo;
};
} // namespace

TEST(RunRollbackTest, EachLineIsPutBackLeftOrUndoneInOneOrder)
{
  const UndoCase cases[] = {
    {"a kept file goes back", Copy::KeptAside, L"F:C:\\game\\a.txt", nullptr, false, LineUndo::PutBack},
    {"a kept file goes back, spelled another way", Copy::KeptAside, L"F:c:/game/A.TXT", nullptr, false,
      LineUndo::PutBack},
    {"a kept file goes back though the earlier log held it", Copy::KeptAside, L"F:C:\\game\\a.txt",
      L"F:C:\\game\\a.txt", true, LineUndo::PutBack},
    {"a conditional file kept aside", Copy::KeptAside, L"E:!b.cfg:C:\\game\\a.txt", nullptr, false,
      LineUndo::PutBack},
    {"what the earlier log held stays", Copy::Placed, L"F:C:\\game\\a.txt", L"F:C:\\GAME\\a.txt", true,
      LineUndo::HeldEarlier},
    {"held earlier and never placed: the earlier log's", Copy::Targeted, L"F:C:\\game\\a.txt", L"F:C:\\game\\a.txt",
      true, LineUndo::HeldEarlier},
    {"an earlier firewall exception stays", Copy::Nothing, L"W:C:\\game\\a.exe", L"W:C:\\game\\a.exe", true,
      LineUndo::HeldEarlier},
    {"an earlier log gone by the hand-over holds nothing", Copy::Placed, L"F:C:\\game\\a.txt",
      L"F:C:\\game\\a.txt", false, LineUndo::Remove},
    {"a copy that never took its name leaves the file", Copy::Targeted, L"F:C:\\game\\a.txt", nullptr, false,
      LineUndo::NeverPlaced},
    {"a firewall exception goes through the firewall", Copy::Nothing, L"W:C:\\game\\a.exe", nullptr, false,
      LineUndo::Firewall},
    {"a placed file is removed", Copy::Placed, L"F:C:\\game\\a.txt", nullptr, false, LineUndo::Remove},
    {"a folder is removed", Copy::KeptAside, L"D:C:\\game", nullptr, false, LineUndo::Remove},
    {"a line that does not parse does nothing when removed", Copy::KeptAside, L"F", nullptr, false,
      LineUndo::Remove},
  };
  for (const UndoCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    CopyTransaction transaction;
    const wchar_t *file = L"C:\\game\\a.txt", *kept = L"C:\\game\\.\\a.txt";
    if (c.copy != Copy::Nothing) transaction.Target(file);
    if (c.copy == Copy::Placed) transaction.RecordPlaced(file);
    if (c.copy == Copy::KeptAside) transaction.RecordKept(kept, KeptFile{KeptAsidePath(kept)});
    CSetupLogFileItem log(CStringWArray{L"UnInstall.log"}, L"UnInstall.log", L"UnInstall.exe", L"Game", L"Game", false);
    if (c.earlier) log.AddEarlierEntry(c.earlier);
    if (c.earlierOnDisc) log._earlierBytes = "Game\r\n";
    UninstallLine line;
    bool parsed = ParseUninstallLine(c.line, line);
    EXPECT_EQ(c.undo, UndoOf(transaction, log, c.line, line, parsed));
  }
}
