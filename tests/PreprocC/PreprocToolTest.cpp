// The preproc tool: preprocessed text with line markers on standard output, the error code as exit status.
#include <string>

#include <gtest/gtest.h>

#include "El/PreprocC/preprocC.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/runTool.hpp"
#include "tests/support/testFiles.hpp"

namespace
{
// Runs the tool on one file with three -D options. Standard output carries the text with markers,
// and standard error stays empty.
TEST(PreprocToolTest, WritesTextWithMarkers)
{
  // The include line ends in CRLF. The CR is dropped, so only "\n" is left of the directive line
  // after the return marker.
  WriteFile("tool-a.txt", "#include \"tool-b.txt\"\r\n[X][Y][Z]\n");
  WriteFile("tool-b.txt", "b\n");
  // -DX=1 defines X as 1, and -DY defines Y as empty. -DZ=a=b splits only at the first '=', so Z
  // is a=b.
  ToolRun run = RunTool("preproc", {"tool-a.txt", "-DX=1", "-DY", "-DZ=a=b"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "#line 1 \"tool-a.txt\"\n#line 1 \"tool-b.txt\"\nb\n#line 1 \"tool-a.txt\"\n\n[1][][a=b]\n");
  EXPECT_EQ(run.err, "") << "quiet when it works";
}

TEST(PreprocToolTest, ExitsWithTheErrorCode)
{
  // The #if on the second line is an unknown directive.
  WriteFile("tool-bad.txt", "x\n#if 1\n");
  ToolRun run = RunTool("preproc", {"tool-bad.txt"});
  // The exit status is the error code itself. Here it is PreprocUnknownDirective, which the
  // message gives as error 7.
  EXPECT_EQ(run.status, PreprocUnknownDirective);
  // The text written before the failing line still reaches standard output.
  EXPECT_EQ(run.out, "#line 1 \"tool-bad.txt\"\nx\n");
  EXPECT_NE(run.err.find("Preprocessor failed on file tool-bad.txt - error 7 (source tool-bad.txt, line 2): unknown "
                         "directive #if."),
    std::string::npos)
    << run.err;
  EXPECT_EQ(run.err.find("RStringBank"), std::string::npos) << "no trace of the string banks: " << run.err;

  // A missing top file gives PreprocCannotOpen as the status and the same "not found" warning as a
  // missing include.
  run = RunTool("preproc", {"tool-none.txt"});
  EXPECT_EQ(run.status, PreprocCannotOpen);
  EXPECT_NE(run.err.find("Include file tool-none.txt not found."), std::string::npos) << run.err;

  // A file that ends inside an ifdef block fails with error code 0: the tool still fails.
  WriteFile("tool-open.txt", "#ifndef X\nx\n");
  run = RunTool("preproc", {"tool-open.txt"});
  // Status 0 would mean success, so this run ends with 65 instead of its error code.
  EXPECT_EQ(run.status, 65);
  EXPECT_NE(run.err.find("Preprocessor failed on file tool-open.txt - error 0 (source tool-open.txt, line 3)."),
    std::string::npos)
    << run.err;
}

TEST(PreprocToolTest, DoublingMacrosStopAtTheLimits)
{
  // Input built from 30 levels of DoublingArguments stops with PreprocOutputTooLarge, reported as
  // error 14.
  WriteFile("tool-doubling.txt", DoublingArguments(30));
  ToolRun run = RunTool("preproc", {"tool-doubling.txt"});
  EXPECT_EQ(run.status, PreprocOutputTooLarge);
  // Whatever was written before the stop stays within Preproc::MaxOutput bytes.
  EXPECT_LE(run.out.size(), static_cast<size_t>(Preproc::MaxOutput));
  EXPECT_NE(run.err.find("Preprocessor failed on file tool-doubling.txt - error 14"), std::string::npos) << run.err;

  // The pasting form built from DoublingMacros with "##" hits the expansion limit instead:
  // PreprocExpansionTooLong, reported as error 15.
  WriteFile("tool-pasting.txt", DoublingMacros(39, "", "##"));
  run = RunTool("preproc", {"tool-pasting.txt"});
  EXPECT_EQ(run.status, PreprocExpansionTooLong);
  EXPECT_NE(run.err.find("Preprocessor failed on file tool-pasting.txt - error 15"), std::string::npos) << run.err;
}

TEST(PreprocToolTest, WrongCommandLine)
{
  // Status 64 covers each bad command line: no file, two file names, or -D with no name after it.
  EXPECT_EQ(RunTool("preproc", {}).status, 64);
  EXPECT_EQ(RunTool("preproc", {"a", "b"}).status, 64);
  EXPECT_EQ(RunTool("preproc", {"a", "-D"}).status, 64);
}
} // namespace
