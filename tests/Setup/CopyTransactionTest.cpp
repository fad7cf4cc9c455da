// Tests of the copy's transaction: which log lines name a file that the run targeted and never
// put in place, when the target, the record and the line each spell the file their own way.
#include "Setup/Setup/State/copyTransaction.hpp"

#include <gtest/gtest.h>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// What the run recorded at a path after targeting it.
enum class Recorded
{
  Nothing,
  Placed, ///< RecordPlaced
  Kept,   ///< RecordKept
};

struct NeverPlacedCase
{
  const char *name;
  const wchar_t *target;     ///< the destination the copy targeted; null: none
  Recorded recorded;
  const wchar_t *recordedAs; ///< the path it recorded
  const wchar_t *line;       ///< the log line asked about
  bool neverPlaced;          ///< what NeverPlaced answers
};
} // namespace

TEST(CopyTransactionTest, NeverPlacedKnowsAFileHoweverSpelled)
{
  const NeverPlacedCase cases[] = {
    {"targeted, nothing recorded", L"C:\\game\\a.txt", Recorded::Nothing, nullptr, L"F:C:\\game\\a.txt", true},
    {"the line spells it another way", L"C:\\game\\a.txt", Recorded::Nothing, nullptr, L"F:C:/game/./a.txt", true},
    {"an E line", L"C:\\game\\a.txt", Recorded::Nothing, nullptr, L"E:!x.cfg:C:\\game\\x\\..\\a.txt", true},
    {"placed under another spelling", L"C:\\game\\a.txt", Recorded::Placed, L"C:\\game\\x\\..\\a.txt",
      L"F:C:\\game\\a.txt", false},
    {"kept aside under another spelling", L"C:/game/a.txt", Recorded::Kept, L"C:\\game\\.\\a.txt",
      L"F:C:\\game\\a.txt", false},
    {"another file placed", L"C:\\game\\a.txt", Recorded::Placed, L"C:\\game\\b.txt", L"F:C:\\game\\a.txt", true},
    {"placed, never targeted", nullptr, Recorded::Placed, L"C:\\game\\a.txt", L"F:C:\\game\\a.txt", false},
    {"a line of another kind", L"C:\\game\\a.txt", Recorded::Nothing, nullptr, L"D:C:\\game\\a.txt", false},
  };
  for (const NeverPlacedCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    CopyTransaction transaction;
    if (c.target) transaction.Target(c.target);
    if (c.recorded == Recorded::Placed) transaction.RecordPlaced(c.recordedAs);
    if (c.recorded == Recorded::Kept) transaction.RecordKept(c.recordedAs, KeptFile{KeptAsidePath(c.recordedAs)});
    UninstallLine line;
    ASSERT_TRUE(ParseUninstallLine(c.line, line));
    EXPECT_EQ(c.neverPlaced, transaction.NeverPlaced(line));
  }
}
