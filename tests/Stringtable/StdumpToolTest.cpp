// The stdump tool: one "KEY=text" line per key of a stringtable in one language.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/Stringtable/stringtableTestSupport.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/runTool.hpp"

namespace
{
TEST(StdumpToolTest, PrintsThePairsOfTheLanguage)
{
  ToolRun run = RunTool("stdump", {CsvFixture("quoted.csv"), "czech"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ("SLASHES=ani /* tohle */\nURL=http://example.cz/\n", run.out) << "sorted by key";

  EXPECT_EQ(run.err, "") << "quiet when it works";

  run = RunTool("stdump", {CsvFixture("languages.csv"), "English", "--verbose"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A text holding a line break is printed as it is, so one pair spans two output lines; find is
  // used because the dump holds more pairs than these.
  EXPECT_NE(run.out.find("LINES=First line\nSecond line\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("QUOTES=Say \"hi\", friend\n"), std::string::npos) << run.out;
  // The duplicate-key report reaches stderr on this run, which adds --verbose.
  EXPECT_NE(run.err.find("Item hello listed twice"), std::string::npos) << run.err;
}

TEST(StdumpToolTest, NothingLoaded)
{
  // Status 1 marks a file that yields no pairs, whether it is missing, holds only the header, or
  // fails in the preprocessor.
  EXPECT_EQ(RunTool("stdump", {"none.csv", "English"}).status, 1);
  // The temporary ofstream is destroyed at the end of the full expression, so the file is flushed
  // and closed before the tool reads it.
  std::ofstream("header-only.csv") << "LANGUAGE,English\n";
  EXPECT_EQ(RunTool("stdump", {"header-only.csv", "English"}).status, 1);
  // Leaving out the language argument gives status 2, apart from the load failures' 1.
  EXPECT_EQ(RunTool("stdump", {"header-only.csv"}).status, 2);
  // The macros from DoublingMacros follow the header so that the preprocessor fails on the file
  // instead of yielding rows.
  std::ofstream("pasting.csv") << "LANGUAGE,English\n" << DoublingMacros(39, "", "##");
  ToolRun pasting = RunTool("stdump", {"pasting.csv", "English"});
  EXPECT_EQ(pasting.status, 1);
  EXPECT_NE(pasting.err.find("Preprocessor failed on file pasting.csv - error 15"), std::string::npos) << pasting.err;
}
} // namespace
