// The qcat tool: plain, gzip and xz files to standard output, exit status and error text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fixtureManifest.hpp"

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#endif

namespace
{
struct QcatRun
{
  int status;
  std::string out;
  std::string err;
};

QcatRun RunQcat(const std::string &file)
{
  std::string tool = std::string(GS_TOOLS_DIR) + "/qcat";
#ifdef _WIN32
  tool += ".exe";
  for (char &c : tool)
    if (c == '/') c = '\\';
  std::string command = "\"\"" + tool + "\" \"" + file + "\" 2>qcat-stderr.txt\"";
  FILE *pipe = popen(command.c_str(), "rb");
#else
  std::string command = "'" + tool + "' '" + file + "' 2>qcat-stderr.txt";
  FILE *pipe = popen(command.c_str(), "r");
#endif
  QcatRun run{-1, "", ""};
  if (!pipe) return run;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) run.out.append(buffer, n);
  int status = pclose(pipe);
#ifdef _WIN32
  run.status = status;
#else
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.err = FileBytes("qcat-stderr.txt");
  return run;
}
}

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
    QcatRun run = RunQcat(FixturePath(c.name));
    EXPECT_EQ(c.status, run.status) << c.name << ": " << run.err;
    if (c.status == 0)
    {
      EXPECT_EQ(FileBytes(FixturePath(c.plain == "-" ? c.name : c.plain)), run.out) << c.name;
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
  WriteScratchFile("UPPER.GZ", packed);
  QcatRun run = RunQcat("UPPER.GZ");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(FileBytes(FixturePath("text.txt")), run.out);
}
