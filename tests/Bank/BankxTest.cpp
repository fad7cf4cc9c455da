// The bankx tool: listing and extracting entries of banks and bank regions, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankTestSupport.hpp"
#include "tests/support/runTool.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
// Deterministic filler bytes: byte i is i*31 mod 256. For example, byte 9 is 279 - 256 = 23. The
// pattern repeats every 256 bytes, so the test can rebuild the packed entry's exact content to
// compare with cat output.
std::string Bytes(int size)
{
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i * 31 % 256);
  return bytes;
}
} // namespace

TEST(BankxTest, ListsAndExtracts)
{
  // One bank with a stored entry, a packed entry with '/' in its name and an empty stored entry,
  // in that order. Listing order and all three entry kinds are checked by the same expected
  // output.
  const std::string bank = BankWriter()
                             .Property("prefix", "x")
                             .Stored("Zeta.txt", "last letter", 77)
                             .Packed("dir/Binary.bin", Bytes(5000))
                             .Stored("empty", "")
                             .Build();
  WriteFile("tool.bnk", bank);
  // The same bank embedded after 11 filler bytes and followed by a 4-byte tail. The region
  // arguments must select exactly the bank's bytes.
  WriteFile("toolvol.bin", std::string(11, 'v') + bank + "tail");
  // Every way of listing must print exactly this: one line per entry in bank order, with lowercase
  // names using '\\', a tab, the size, a tab and a third column that is 0 for the stored entries.
  const std::string listing = "zeta.txt\t11\t0\ndir\\binary.bin\t5000\t1131442803\nempty\t0\t0\n";

  struct Case
  {
    const char *name;
    std::vector<std::string> arguments;
    std::string out;
  };
  // Region arguments are start and size. A size of 0 means up to the file's end, so the 4-byte
  // tail is included, and the start may be written in hex ("0xb" is 11). The cat cases give names
  // in another case or with '/' and still expect the entry.
  const Case cases[] = {
    {"list a file", {"list", "tool.bnk"}, listing},
    {"list a region", {"list", "toolvol.bin", "11", std::to_string(bank.size())}, listing},
    {"list a region to the end", {"list", "toolvol.bin", "0xb", "0"}, listing},
    {"cat a stored entry", {"cat", "tool.bnk", "zeta.txt"}, "last letter"},
    {"cat a packed entry of a region", {"cat", "toolvol.bin", "dir/binary.bin", "11", "0"}, Bytes(5000)},
    {"cat an empty entry", {"cat", "tool.bnk", "EMPTY"}, ""},
  };
  // Each case runs the tool as its own process. Success means status 0, the exact stdout and an
  // empty stderr.
  for (const Case &c : cases)
  {
    ToolRun run = RunTool("bankx", c.arguments);
    EXPECT_EQ(0, run.status) << c.name << ": " << run.err;
    EXPECT_EQ(c.out, run.out) << c.name;
    EXPECT_EQ("", run.err) << c.name << ": quiet when it works";
  }
}

// A damaged bank still lists every header it can parse and still exits 0. Problems go to stderr
// only with --verbose, and stdout is identical with or without it.
TEST(BankxTest, DamagedBanksListEveryHeaderAndReportOnlyWhenAsked)
{
  // A bank cut short, and one whose second entry claims data up to 4 GB and beyond.
  WriteFile("short.bnk", BankWriter().Stored("a.txt", std::string(100, 'a')).Stored("b.txt", "b").Build().substr(0, 90));
  // Raw writes the huge.bin header verbatim. The verbose report for this bank is expected to name
  // c.txt, the entry after the oversized one.
  WriteFile("claims.bnk",
            BankWriter().Stored("a.txt", "a").Raw({"huge.bin", 0, 0, 0, "", 0xFFFFFFF0u}).Stored("c.txt", "c").Build());
  struct Case
  {
    const char *name;
    const char *bank;
    std::string listing;
    const char *report;
  } cases[] = {
    {"cut bank", "short.bnk", "a.txt\t100\t0\nb.txt\t1\t0\n", "Data file too short 'short.bnk'"},
    {"sizes past 4 GB", "claims.bnk", "a.txt\t1\t0\nhuge.bin\t0\t0\nc.txt\t1\t0\n", "entry c.txt of 1 B at"},
  };
  for (const Case &c : cases)
  {
    ToolRun quiet = RunTool("bankx", {"list", c.bank});
    EXPECT_EQ(0, quiet.status) << c.name;
    EXPECT_EQ(c.listing, quiet.out) << c.name;
    EXPECT_EQ("", quiet.err) << c.name;
    ToolRun verbose = RunTool("bankx", {"list", "--verbose", c.bank});
    EXPECT_EQ(0, verbose.status) << c.name;
    EXPECT_EQ(c.listing, verbose.out) << c.name;
    EXPECT_NE(std::string::npos, verbose.err.find(c.report)) << c.name << ": " << verbose.err;
  }
  // Listing the oversized entry succeeds, but reading its data must fail with status 1 and a read
  // error that names it.
  ToolRun read = RunTool("bankx", {"cat", "claims.bnk", "huge.bin"});
  EXPECT_EQ(1, read.status);
  EXPECT_NE(std::string::npos, read.err.find("Data file read error (huge.bin")) << read.err;
}

// Bank and entry problems give status 1, bad usage gives status 2, and stdout stays empty in every
// case.
TEST(BankxTest, Failures)
{
  // Truncating to 80 bytes keeps the headers readable, so a missing name is told apart from a.txt,
  // whose 100 data bytes are cut off.
  WriteFile("cut.bnk", BankWriter().Stored("a.txt", std::string(100, 'a')).Build().substr(0, 80));
  struct Case
  {
    const char *name;
    std::vector<std::string> arguments;
    int status;
    std::string error;
  };
  const Case cases[] = {
    {"missing bank", {"list", "missing.bnk"}, 1, "bankx: cannot read bank missing.bnk"},
    {"missing entry", {"cat", "cut.bnk", "b.txt"}, 1, "bankx: no entry b.txt in cut.bnk"},
    {"entry cut off", {"cat", "cut.bnk", "a.txt"}, 1, "bankx: cannot read entry a.txt of cut.bnk"},
    {"no command", {"copy", "cut.bnk"}, 2, "usage: bankx"},
    {"bad region", {"list", "cut.bnk", "1", "x"}, 2, "usage: bankx"},
  };
  for (const Case &c : cases)
  {
    ToolRun run = RunTool("bankx", c.arguments);
    EXPECT_EQ(c.status, run.status) << c.name;
    // find returning 0 means the expected message is a prefix of stderr, not merely somewhere in
    // it.
    EXPECT_EQ(0u, run.err.find(c.error)) << c.name << ": " << run.err;
    EXPECT_EQ("", run.out) << c.name;
  }
}
