// The bankx tool: listing and extracting entries of banks and bank regions, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankTestSupport.hpp"
#include "tests/support/runTool.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
std::string Bytes(int size)
{
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(i * 31 % 256);
  return bytes;
}
} // namespace

TEST(BankxTest, ListsAndExtracts)
{
  const std::string bank = BankWriter()
                             .Property("prefix", "x")
                             .Stored("Zeta.txt", "last letter", 77)
                             .Packed("dir/Binary.bin", Bytes(5000))
                             .Stored("empty", "")
                             .Build();
  WriteFile("tool.bnk", bank);
  WriteFile("toolvol.bin", std::string(11, 'v') + bank + "tail");
  const std::string listing = "zeta.txt\t11\t0\ndir\\binary.bin\t5000\t1131442803\nempty\t0\t0\n";

  struct Case
  {
    const char *name;
    std::vector<std::string> arguments;
    std::string out;
  };
  const Case cases[] = {
    {"list a file", {"list", "tool.bnk"}, listing},
    {"list a region", {"list", "toolvol.bin", "11", std::to_string(bank.size())}, listing},
    {"list a region to the end", {"list", "toolvol.bin", "0xb", "0"}, listing},
    {"cat a stored entry", {"cat", "tool.bnk", "zeta.txt"}, "last letter"},
    {"cat a packed entry of a region", {"cat", "toolvol.bin", "dir/binary.bin", "11", "0"}, Bytes(5000)},
    {"cat an empty entry", {"cat", "tool.bnk", "EMPTY"}, ""},
  };
  for (const Case &c : cases)
  {
    ToolRun run = RunTool("bankx", c.arguments);
    EXPECT_EQ(0, run.status) << c.name << ": " << run.err;
    EXPECT_EQ(c.out, run.out) << c.name;
  }
}

TEST(BankxTest, Failures)
{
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
    EXPECT_EQ(0u, run.err.find(c.error)) << c.name << ": " << run.err;
    EXPECT_EQ("", run.out) << c.name;
  }
}
