// The cfgdump tool: text and binarized files shown, saved binarized, single values, exit status.
#include <gtest/gtest.h>

#include <string>

#include "configTestHelpers.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/runTool.hpp"

namespace
{
// RunTool starts the named tool with these arguments and gives back its exit status, standard
// output and error text.
ToolRun RunCfgDump(const std::vector<std::string> &args) { return RunTool("cfgdump", args); }

const char ProfileText[] = "class Folders { saves = \"Game Saves\"; };\n"
                           "title = \"$STR_TITLE\";\n"
                           "count = 3;\n";
// The form the tool prints: one entry per line, a class body indented with a tab, and no spaces
// around "=".
const char ProfileSaved[] = "class Folders\n{\n\tsaves=\"Game Saves\";\n};\ntitle=\"$STR_TITLE\";\ncount=3;\n";

TEST(CfgDumpTest, ShowsTextAndBinarizedFiles)
{
  WriteFileBytes("profile.cpp", ProfileText);
  ToolRun text = RunCfgDump({"profile.cpp"});
  EXPECT_EQ(0, text.status) << text.err;
  // A text file comes out in this saved form.
  EXPECT_EQ(ProfileSaved, text.out);

  // --bin writes the binarized file and prints nothing; its bytes must match what SavedBytes gives
  // for the same text parsed in the test's own process.
  ToolRun save = RunCfgDump({"--bin", "profile.cpp", "profile.bin"});
  EXPECT_EQ(0, save.status) << save.err;
  EXPECT_EQ("", save.out);
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, ProfileText));
  std::vector<unsigned char> bytes = SavedBytes(file);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FileText("profile.bin"));

  // Read back from the binarized file, the output is the same text the text file gave.
  ToolRun binarized = RunCfgDump({"profile.bin"});
  EXPECT_EQ(0, binarized.status) << binarized.err;
  EXPECT_EQ(ProfileSaved, binarized.out);
}

TEST(CfgDumpTest, GetsOneValue)
{
  WriteFileBytes("values.cpp", ProfileText);
  // A "$STR_" value prints without its "$", and "COUNT" finds count; each answer ends in a
  // newline.
  const struct
  {
    const char *name;
    const char *out;
  } cases[] = {
    {"title", "STR_TITLE\n"},
    {"COUNT", "3\n"},
    {"missing", "\n"},
  };
  for (const auto &c : cases)
  {
    ToolRun run = RunCfgDump({"--get", "values.cpp", c.name});
    EXPECT_EQ(0, run.status) << c.name << ": " << run.err;
    EXPECT_EQ(c.out, run.out) << c.name;
  }
  // A missing entry answers the empty value; the library's report shows with --verbose.
  ToolRun missing = RunCfgDump({"--get", "values.cpp", "missing"});
  EXPECT_EQ(0, missing.status);
  EXPECT_EQ("", missing.err);
  EXPECT_NE(std::string::npos, RunCfgDump({"--verbose", "--get", "values.cpp", "missing"}).err.find("No entry 'values.cpp.missing'."));
}

TEST(CfgDumpTest, FailuresAndUsage)
{
  WriteFileBytes("broken.cpp", "x = 1;\nclass B: Missing {};\n");
  ToolRun broken = RunCfgDump({"broken.cpp"});
  EXPECT_EQ(1, broken.status);
  EXPECT_EQ("", broken.out);
  EXPECT_NE(std::string::npos, broken.err.find("File broken.cpp, line 2: .B: Undefined base class 'Missing'")) << broken.err;

  WriteFileBytes("doubling.cpp", DoublingArguments(30));
  ToolRun doubling = RunCfgDump({"doubling.cpp"});
  EXPECT_EQ(1, doubling.status);
  EXPECT_EQ("", doubling.out);
  EXPECT_NE(std::string::npos, doubling.err.find("Preprocessor failed on file doubling.cpp - error 14")) << doubling.err;

  // A file that cannot be read exits 1; bad arguments exit 2: none at all, --get without a name,
  // and an unknown option.
  EXPECT_EQ(1, RunCfgDump({"no-such-file.cpp"}).status);
  EXPECT_EQ(1, RunCfgDump({"--get", "no-such-file.cpp", "x"}).status);
  EXPECT_EQ(2, RunCfgDump({}).status);
  EXPECT_EQ(2, RunCfgDump({"--get", "profile.cpp"}).status);
  EXPECT_EQ(2, RunCfgDump({"--other", "a", "b"}).status);
}
} // namespace
