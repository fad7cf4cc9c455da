// QIFStreamB and the path-level operations: paths resolved through the bank list or to plain files.
#include <gtest/gtest.h>

#include <string>

#include "El/QStream/bankList.hpp"
#include "El/QStream/fileFind.hpp"
#include "El/QStream/plainFile.hpp"
#include "bankTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// Lists a bank under the prefix "pre\" and turns bank lookup on while it lives.
class ListedBank
{
public:
  ListedBank()
  {
    // The three entries are written in this order, so stored.txt sits before packed.txt and
    // later.txt after both, which the position compares below depend on; 1000 and 2000 become the
    // timestamps the bank reports for the first two entries.
    WriteFile("pathbank.bnk", BankWriter()
                                .Stored("stored.txt", "stored bytes", 1000)
                                .Packed("packed.txt", std::string(500, 'p'), 2000)
                                .Stored("later.txt", "later")
                                .Build());
    // Puts the bank just written into the global bank list; the destructor removes it again so
    // that each later test starts with no bank listed.
    _bank = GBankList.Load("", "", "pathbank", false, nullptr, nullptr, nullptr);
    // Paths beginning with this prefix are looked up in this bank, and the test expects the match
    // to ignore case, as "PRE\\Stored.txt" shows.
    _bank->SetPrefix("pre\\");
    // Lookup stays on only while this object lives; the plain-file test asserts the flag is false,
    // so the destructor must turn it off again.
    GBanksEnabled = true;
  }
  ~ListedBank()
  {
    // Lookup is turned off before the bank leaves the list, so no lookup can run while the bank is
    // gone but lookup is still on.
    GBanksEnabled = false;
    GBankList.RemoveBank(_bank);
  }
  QFBank *Bank() const { return _bank; }

private:
  QFBank *_bank;
};

// A filter that refuses every bank, used to show that a refused bank entry counts as absent and
// that the refusal is logged.
class RefuseAll : public QFBankFilter
{
public:
  bool CanUseBank(const QFBank *) const override { return false; }
};

// AutoOpen goes through the banks when lookup is on and to the plain file otherwise; "<failed>"
// keeps a failed open apart from an empty file.
std::string ReadPath(const char *path)
{
  QIFStreamB in;
  in.AutoOpen(path);
  return in.Fail() ? "<failed>" : ReadRest(in);
}
} // namespace

TEST(QIFStreamBTest, WithoutBankLookupPathsArePlainFiles)
{
  WriteFile("plain.txt", "plain bytes");
  // The plain-file expectations below hold only while no ListedBank is alive.
  ASSERT_FALSE(GBanksEnabled);
  EXPECT_TRUE(FileExist("plain.txt"));
  EXPECT_FALSE(FileExist("missing.txt"));
  EXPECT_EQ("plain bytes", ReadPath("plain.txt"));
  EXPECT_EQ("<failed>", ReadPath("missing.txt"));
  // 11 is the length of "plain bytes"; with no bank the plain file's own size and timestamp are
  // reported.
  EXPECT_EQ(11, GetBankFileSize("plain.txt"));
  EXPECT_EQ(PlainFileTimestamp("plain.txt"), GetFileTimeStamp("plain.txt"));
  EXPECT_FALSE(IsFileInBank("plain.txt"));
  // Offset 6 skips "plain ", which leaves "bytes".
  EXPECT_EQ("bytes", BufferBytes(OpenFileBufferThroughBanks("plain.txt", 6)));
}

TEST(QIFStreamBTest, PathsResolveToEntriesOfListedBanks)
{
  // A plain file under the prefix folder that is not in the bank, used to show the fallback to
  // disk.
  CreateFolder("pre");
  WriteFile("pre/onlyondisk.txt", "disk");
  ListedBank listed;
  RecordingFrame frame;

  EXPECT_TRUE(FileExist("PRE\\Stored.txt"));
  EXPECT_EQ("stored bytes", ReadPath("pre\\stored.txt"));
  EXPECT_EQ(std::string(500, 'p'), ReadPath("pre\\packed.txt"));
  // Offset 7 skips "stored " in "stored bytes"; with 100 as the third argument the result still
  // ends at the entry's end.
  EXPECT_EQ("bytes", BufferBytes(OpenFileBufferThroughBanks("pre\\stored.txt", 7, 100)));
  // Sizes are the entry sizes: 12 is the length of "stored bytes", and the packed entry reports
  // its unpacked 500 bytes.
  EXPECT_EQ(12, GetBankFileSize("pre\\stored.txt"));
  EXPECT_EQ(500, GetBankFileSize("pre\\packed.txt"));
  // The timestamps come from the entries as BankWriter stored them, not from the time of the bank
  // file.
  EXPECT_EQ(1000, GetFileTimeStamp("pre\\stored.txt"));
  EXPECT_EQ(2000, GetFileTimeStamp("pre\\packed.txt"));
  EXPECT_TRUE(IsFileInBank("pre\\packed.txt"));
  // The sign follows the entries' order in the bank: stored before later, later after packed, and
  // zero for the same entry.
  EXPECT_LT(CompareBankFilePositions("pre\\stored.txt", "pre\\later.txt"), 0);
  EXPECT_GT(CompareBankFilePositions("pre\\later.txt", "pre\\packed.txt"), 0);
  EXPECT_EQ(0, CompareBankFilePositions("pre\\stored.txt", "pre\\stored.txt"));

  // Missing from the bank: the plain file, with a log line when it is opened.
  EXPECT_FALSE(IsFileInBank("pre\\onlyondisk.txt"));
  EXPECT_TRUE(FileExist("pre\\onlyondisk.txt"));
  EXPECT_EQ(4, GetBankFileSize("pre\\onlyondisk.txt"));
  EXPECT_EQ("disk", ReadPath("pre\\onlyondisk.txt"));
  bool logged = false;
  // Other lines may also be logged, so every text is scanned for the exact message.
  for (const std::string &text : frame.Texts()) logged = logged || text == "File pre\\onlyondisk.txt not in bank";
  EXPECT_TRUE(logged);

  RefuseAll refuse;
  // With its only bank refused, a path that has no plain file behind it is reported missing, with
  // timestamp 0.
  EXPECT_FALSE(FileExist("pre\\stored.txt", &refuse));
  EXPECT_EQ(0, GetFileTimeStamp("pre\\stored.txt", &refuse));
  EXPECT_EQ("FileExist pre\\stored.txt: access denied", frame.Texts().back());

  // The range from offset 0 to one past stored.txt's offset covers only the first entry; a null
  // handle yields an empty listing.
  EXPECT_EQ(std::string("stored.txt"),
            GetBankFilesInRange(listed.Bank()->GetBuffer()->GetHandle(), 0, listed.Bank()->GetFileOffset("stored.txt") + 1).Data());
  EXPECT_EQ(std::string(), GetBankFilesInRange(nullptr, 0, 100000).Data());
}

TEST(QIFStreamBTest, BankPointers)
{
  WriteFile("pointed.txt", "0123456789");
  // A pointer into a plain file: start 2, size 6 of "0123456789" reads "234567".
  CountedRef<QFBankPointer> whole = GetBankPointer("pointed.txt", 2, 6);
  EXPECT_EQ(std::string("pointed.txt"), whole->GetName().Data());
  QIFStreamB in;
  in.OpenPointer(whole);
  EXPECT_EQ("234567", ReadRest(in));

  // SubRange is relative to the pointer: the start becomes 2 + 1 = 3, and the size is cut to the 6
  // - 1 = 5 bytes that remain.
  CountedRef<QFBankPointer> part = whole->SubRange(1, 100);
  QFBankPointerToAny *any = dynamic_cast<QFBankPointerToAny *>(part.GetRef());
  ASSERT_NE(nullptr, any);
  EXPECT_EQ(3u, any->GetStart());
  EXPECT_EQ(5u, any->GetSize());

  // Start 100, size 50: SubRange(10, 100) gives start 110 and size 50 - 10 = 40.
  QFBankPointerToAny fifty("x", 100, 50);
  CountedRef<QFBankPointer> cut = fifty.SubRange(10, 100);
  EXPECT_EQ(110u, static_cast<QFBankPointerToAny *>(cut.GetRef())->GetStart());
  EXPECT_EQ(40u, static_cast<QFBankPointerToAny *>(cut.GetRef())->GetSize());

  QIFStreamB none;
  // An empty pointer leaves the stream failed rather than opening anything.
  none.OpenPointer(CountedRef<QFBankPointer>());
  EXPECT_TRUE(none.Fail());
}
