// QFBankLog: the used-files log of a bank.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "El/QStream/bankLog.hpp"
#include "bankTestSupport.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// The lines of a text file (the log is a text file: CR LF on Windows).
std::string LogText(const char *path)
{
  std::string text;
  for (char c : FileBytes(path))
    if (c != '\r') text += c;
  return text;
}
} // namespace

TEST(QFBankLogTest, LogsEachNameOnce)
{
  std::remove("FilesUsed/logged/sub.log");
  {
    QFBankLog log;
    log.Open("logged\\sub\\");
    log.LogFile("a.txt");
    log.LogFile("b.txt");
    log.LogFile("a.txt");
  }
  EXPECT_EQ("a.txt\nb.txt\n", LogText("FilesUsed/logged/sub.log"));
  {
    // Names already in the file count as known.
    QFBankLog log;
    log.Open("logged\\sub\\");
    log.LogFile("b.txt");
    log.LogFile("c.txt");
  }
  EXPECT_EQ("a.txt\nb.txt\nc.txt\n", LogText("FilesUsed/logged/sub.log"));
}

TEST(QFBankLogTest, BanksLogTheEntriesTheyServe)
{
  std::remove("FilesUsed/usedlog.log");
  GLogUsedFiles = true;
  MemoryBank memory(BankWriter().Property("prefix", "usedlog").Stored("one.txt", "1").Stored("two.txt", "2").Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  GLogUsedFiles = false;
  ReadEntry(bank, "two.txt");
  ReadEntry(bank, "Two.txt");
  ReadEntry(bank, "one.txt");
  EXPECT_EQ("two.txt\nTwo.txt\none.txt\n", LogText("FilesUsed/usedlog.log"));
}
