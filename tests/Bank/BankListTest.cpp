// BankList: lookup by prefix, adding and removing, locking and unloading; bank-file hooks and search.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/bankList.hpp"
#include "El/QStream/fileFind.hpp"
#include "bankTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// Writes "<name>.bnk" with one entry and lists it under `prefix`.
QFBank *AddBank(BankList &list, const std::string &name, const std::string &prefix)
{
  // Each bank holds the one entry f.txt, whose content is the bank's name. SetPrefix replaces
  // whatever prefix Load gave.
  WriteFile(name + ".bnk", BankWriter().Stored("f.txt", name).Build());
  QFBank *bank = list.Load("", "", name.c_str(), true, nullptr, nullptr, nullptr);
  if (bank) bank->SetPrefix(prefix.c_str());
  return bank;
}

// Counts calls of the release hook. The count is shared, so tests reset it before they count.
int Released = 0;
void CountRelease(QFBank *) { ++Released; }
} // namespace

TEST(BankListTest, FindBankPicksTheLongestPrefix)
{
  BankList list;
  QFBank *outer = AddBank(list, "outer", "a\\");
  QFBank *inner = AddBank(list, "inner", "a\\b\\");
  QFBank *unnamed = AddBank(list, "unnamed", "");
  ASSERT_TRUE(outer && inner && unnamed);
  struct Case
  {
    const char *path;
    QFBank *bank;   // FindBank
    QFBank *sorted; // FindBankSorted: it looks at the place of the path and the one before only
  };
  // "a\\c.txt" finds outer through FindBank but nothing through FindBankSorted. Lookups ignore
  // case, and "a" without a backslash matches no prefix.
  const Case cases[] = {
    {"a\\b\\c.txt", inner, inner}, {"A\\B\\c.txt", inner, inner}, {"a\\c.txt", outer, nullptr},
    {"a\\a.txt", outer, outer},     {"c:\\a\\b.txt", nullptr, nullptr}, {"", nullptr, nullptr},
    {"b\\c.txt", nullptr, nullptr}, {"a", nullptr, nullptr},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.bank, list.FindBank(c.path)) << c.path;
    EXPECT_EQ(c.sorted, list.FindBankSorted(c.path)) << c.path;
  }
}

TEST(BankListTest, LoadGivesPrefixesAndHonoursAccept)
{
  BankList list;
  WriteFile("named.bnk", BankWriter().Stored("x", "1").Build());
  WriteFile("own.bnk", BankWriter().Property("prefix", "own\\dir").Build());
  QFBank *named = list.Load("", "base\\", "named", false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(named);
  // Without a prefix property, the prefix is the second argument, then the bank's name, then a
  // backslash. A prefix property replaces all of that and gains the backslash.
  EXPECT_EQ(std::string("base\\named\\"), named->GetPrefix().Data());
  QFBank *own = list.Load("", "base\\", "own", false, nullptr, nullptr, nullptr);
  ASSERT_TRUE(own);
  EXPECT_EQ(std::string("own\\dir\\"), own->GetPrefix().Data());
  // An accept callback that answers false makes Load fail. Neither that failure nor the missing
  // file adds to the list, which keeps its 2 banks.
  EXPECT_FALSE(list.Load("", "", "named", true, nullptr, [](QFBank *, RefCount *) { return false; }, nullptr));
  RecordingFrame quiet;
  EXPECT_FALSE(list.Load("", "", "missing", true, nullptr, nullptr, nullptr));
  EXPECT_EQ(2, list.Size());

  // The prefix that Add hands back is in lower case.
  EXPECT_EQ(std::string("mixed\\case\\"), list.Add("named", "Mixed\\Case\\").Data());
  EXPECT_EQ(3, list.Size());
  // Only one bank leaves the list, and own ends up first.
  list.Remove("base\\", "named", false);
  EXPECT_EQ(2, list.Size());
  EXPECT_EQ(own, list.Get(0));
}

TEST(BankListTest, RemovingRunsTheHooks)
{
  BankList list;
  list.AddReleaseHook(CountRelease);
  AddBank(list, "r1", "keep\\");
  CountedRef<QFBank> second = AddBank(list, "r2", "drop\\one\\"); // held: it outlives its removal
  AddBank(list, "r3", "DROP\\two\\");
  Released = 0;
  // "DROP\\two\\" goes too, so prefixes match without regard to case. The hook runs once for each
  // of the 2 banks removed.
  list.RemoveWithPrefix("drop\\");
  EXPECT_EQ(2, Released);
  EXPECT_EQ(1, list.Size());
  // A bank that is no longer listed answers false, yet the release hook still runs, which brings
  // the count to 3.
  EXPECT_FALSE(list.RemoveBank(second));
  EXPECT_EQ(3, Released);
  EXPECT_TRUE(list.RemoveBank(list.Get(0)));
  EXPECT_EQ(0, list.Size());
}

TEST(BankListTest, LockingAndUnloadingByPrefix)
{
  BankList list;
  QFBank *locked = AddBank(list, "l1", "one\\");
  QFBank *unlocked = AddBank(list, "l2", "two\\");
  ASSERT_TRUE(locked->Load() && unlocked->Load());
  RecordingFrame frame;
  // The prefix "one\\" is listed, yet "ONE\\" is reported as not found.
  list.Lock("ONE\\");
  EXPECT_EQ("Lock: Bank ONE\\ not found", frame.Texts().back());
  list.Unlock("nothing\\");
  EXPECT_EQ("Unlock: Bank nothing\\ not found", frame.Texts().back());
  list.MakeLockable("x\\", true);
  EXPECT_EQ("MakeLockable: Bank x\\ not found", frame.Texts().back());
  list.MakeLockable("one\\", true);
  EXPECT_TRUE(locked->IsLockable());

  {
    // An open entry keeps the unlocked bank in memory; the locked one goes instead.
    QIFStreamB open;
    open.OpenInBank(*unlocked, "f.txt");
    list.Unlock("two\\");
    EXPECT_TRUE(unlocked->IsLoaded());
    EXPECT_TRUE(list.UnloadOne());
    EXPECT_EQ("Unload bank l1.bnk", frame.Texts().back());
    EXPECT_EQ("Unloading locked bank one\\", frame.Texts()[frame.Texts().size() - 2]);
  }
  EXPECT_TRUE(list.UnloadOne());
  EXPECT_EQ("Unloading bank two\\", frame.Texts()[frame.Texts().size() - 2]);
  // Both banks have now been unloaded, so nothing is left to unload.
  EXPECT_FALSE(list.UnloadOne());
}

TEST(BankListTest, ReleaseBankFile)
{
  QFBank *bank = AddBank(GBankList, "release", "release\\");
  ASSERT_TRUE(bank->Load());
  RecordingFrame quiet;
  // A name that was never opened answers true. While a stream is open in the bank, the answer is
  // false. Names match without regard to case.
  EXPECT_TRUE(GBankFunctions->ReleaseBankFile("never opened.bnk"));
  {
    QIFStreamB open;
    open.OpenInBank(*bank, "f.txt");
    EXPECT_FALSE(GBankFunctions->ReleaseBankFile("RELEASE.BNK"));
  }
  EXPECT_TRUE(GBankFunctions->ReleaseBankFile("RELEASE.BNK"));
  EXPECT_FALSE(bank->IsLoaded());
  EXPECT_FALSE(GBankFunctions->KeepBankFile("release.bnk", true));
  GBankList.RemoveBank(bank);
}

TEST(BankListTest, BankFileSearch)
{
  CreateFolder("banks");
  WriteFile("banks/one.bnk", "");
  WriteFile("banks/two.BNK", "");
  WriteFile("banks/three.txt", "");
  BankFileFind find;
  std::string names;
  // The search yields files ending in .bnk in either case and skips the .txt file. Their order is
  // not fixed.
  for (bool found = find.Start("banks"); found; found = find.Next()) names += std::string(find.GetName()) + ";";
  EXPECT_TRUE(names == "one.bnk;two.BNK;" || names == "two.BNK;one.bnk;") << names;
  // Once the search is exhausted, GetName gives an empty string.
  EXPECT_EQ(std::string(), find.GetName());

  RecordingFrame frame;
  const std::string longest(BankFileFind::SearchPathSize - 6, 'f'); // one char too long for "\*.bnk"
  EXPECT_FALSE(find.Start(longest.c_str()));
  // The failure is reported exactly once. A path that is far too long fails as well.
  EXPECT_EQ(1u, frame.Texts().size());
  EXPECT_FALSE(find.Start(std::string(5000, 'g').c_str()));
}
