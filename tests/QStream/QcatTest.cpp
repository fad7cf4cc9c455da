// The qcat tool: plain, gzip and xz files to standard output, exit status and error text.
#include <gtest/gtest.h>

#include <string>

#include "fixtureManifest.hpp"
#include "tests/support/runTool.hpp"

// Each fixture is passed to qcat. A good file must exit with 0 and write the unpacked bytes to
// standard output. A damaged or absent file must exit with 1 and put the case's text on standard
// error.
TEST(QcatTest, CopiesGoodFilesAndFailsOnDamagedOnes)
{
  struct Case
  {
    std::string name;
    std::string plain; // "-": the file itself
    int status;
    std::string error;
  } cases[] = {
    {"text.txt", "-", 0, ""},
    {"text.txt.gz", "text.txt", 0, ""},
    {"parts.xz", "parts.bin", 0, ""},
    {"empty.gz", "empty.txt", 0, ""},
    {"bad-crc.gz", "", 1, "Bad file (CRC, ...)"},
    {"truncated.xz", "", 1, "Bad file structure"},
    {"no-such-file.txt", "", 1, "Unknown error"},
  };
  for (const Case &c : cases)
  {
    ToolRun run = RunTool("qcat", {FixturePath(c.name)});
    EXPECT_EQ(c.status, run.status) << c.name << ": " << run.err;
    if (c.status == 0)
    {
      EXPECT_EQ(FileBytes(FixturePath(c.plain == "-" ? c.name : c.plain)), run.out) << c.name;
      // A successful run prints nothing prefixed "qcat:" on standard error.
      EXPECT_EQ(std::string::npos, run.err.find("qcat:")) << c.name << ": " << run.err;
    }
    else
    {
      EXPECT_NE(std::string::npos, run.err.find(c.error)) << c.name << ": " << run.err;
    }
  }
}

TEST(QcatTest, SuffixIgnoresLetterCase)
{
  std::string packed = FileBytes(FixturePath("text.txt.gz"));
  // The packed bytes are copied under an upper-case name. The run only succeeds if ".GZ" is
  // recognised whatever its letter case.
  WriteScratchFile("UPPER.GZ", packed);
  ToolRun run = RunTool("qcat", {"UPPER.GZ"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(FileBytes(FixturePath("text.txt")), run.out);
}
