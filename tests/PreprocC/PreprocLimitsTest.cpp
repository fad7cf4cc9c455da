// Limits of one preprocessor run: doubling macros and includes end in error 14 or 15 with bounded output.
#include <string>

#include <gtest/gtest.h>

#include "El/PreprocC/preprocC.hpp"
#include "tests/PreprocC/memoryPreprocessor.hpp"
#include "tests/support/doublingMacros.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// File f0 includes f1 twice, f1 includes f2 twice, ... down to the empty f<levels>:
/// 2^levels openings of it, within the include depth.
MemoryPreprocessor::Files DoublingIncludes(int levels)
{
  MemoryPreprocessor::Files files;
  for (int i = 0; i < levels; ++i)
  {
    std::string next = "#include \"f" + std::to_string(i + 1) + "\"\n";
    files["f" + std::to_string(i)] = next + next;
  }
  files["f" + std::to_string(levels)] = "";
  return files;
}

/// A macro of `parameters` parameters, a macro G that calls it with every argument empty, and
/// `calls` lines "G": each argument is one character of text, but costs its binding besides.
std::string EmptyArgumentCalls(int parameters, int calls)
{
  std::string text = "#define F(";
  for (int i = 0; i < parameters; ++i) text += (i ? ",a" : "a") + std::to_string(i);
  text += ") x\n#define G F(" + std::string(parameters - 1, ',') + ")\n";
  for (int i = 0; i < calls; ++i) text += "G\n";
  return text;
}

/// The log line of a stopped run, without its file and line.
std::string LimitMessage(int error)
{
  return error == PreprocOutputTooLarge ? ": the run writes more bytes than " + std::to_string(Preproc::MaxOutput)
                                        : ": the run reads more characters than " + std::to_string(Preproc::MaxRead);
}

TEST(PreprocLimitsTest, DoublingInputsStopWithTheLimitsError)
{
  struct Case
  {
    const char *name;
    MemoryPreprocessor::Files files;
    int error;
    const char *position; ///< the file and line in the log line
  } cases[] = {
    {"a parameter used twice, nested 30 times", {{"m", DoublingArguments(30)}}, PreprocOutputTooLarge, "File m, line 2"},
    {"a long parameter used twice, nested 30 times", {{"m", DoublingArguments(30, std::string(100, 'a'))}},
     PreprocOutputTooLarge, "File m, line 2"},
    {"each macro two uses of the one before, 39 levels", {{"m", DoublingMacros(39)}}, PreprocExpansionTooLong, "File m, line 42"},
    {"pasted uses of an empty macro, 39 levels", {{"m", DoublingMacros(39, "", "##")}}, PreprocExpansionTooLong,
     "File m, line 42"},
    {"each file includes the next twice, 30 levels", DoublingIncludes(30), PreprocExpansionTooLong, "File f"},
    {"6,300 calls of 10,000 empty arguments", {{"m", EmptyArgumentCalls(10000, 6300)}}, PreprocExpansionTooLong,
     "File m, line "},
  };
  for (const Case &c : cases)
  {
    RecordingFrame frame;
    const char *top = c.files.count("m") ? "m" : "f0";
    MemoryPreprocessor preprocessor(c.files, nullptr);
    bool ok = true;
    std::string output = preprocessor.Run(top, ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(c.error, preprocessor.GetError()) << c.name;
    EXPECT_LE(output.size(), static_cast<size_t>(Preproc::MaxOutput)) << c.name;
    std::string logged = frame.Entries().empty() ? "" : frame.Entries()[0].text;
    EXPECT_EQ(0u, logged.find(c.position)) << c.name << ": " << logged;
    EXPECT_NE(std::string::npos, logged.find(LimitMessage(c.error))) << c.name << ": " << logged;
  }
}

TEST(PreprocLimitsTest, LineEndsOfCommentsCountAsOutput)
{
  // A comment of many lines, included again and again: its line ends are the output.
  std::string comment = "/*" + std::string(1 << 20, '\n') + "*/";
  MemoryPreprocessor::Files files = {{"c", comment}};
  std::string top;
  for (int i = 0; i < 40; ++i) top += "#include \"c\"\n";
  files["m"] = top;
  PreprocessorOptions options;
  options.lineMarkers = true;
  MemoryPreprocessor preprocessor(files, &options);
  bool ok = true;
  std::string output = preprocessor.Run("m", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(PreprocOutputTooLarge, preprocessor.GetError());
  EXPECT_LE(output.size(), static_cast<size_t>(Preproc::MaxOutput));
  EXPECT_GT(output.size(), static_cast<size_t>(Preproc::MaxOutput - (2 << 20))) << "stopped at the limit, not before";
}

TEST(PreprocLimitsTest, ARunWritingMostOfTheLimitSucceeds)
{
  // Every level writes its result once, into the argument of the next or the output: 2^k
  // copies of the 6-byte text with the blanks between them at level k, 29 MB in all.
  MemoryPreprocessor preprocessor({{"m", DoublingArguments(21, "abcdef")}}, nullptr);
  bool ok = false;
  std::string output = preprocessor.Run("m", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(PreprocOK, preprocessor.GetError());
  EXPECT_EQ((7u << 21) - 1 + 2, output.size()) << "the copies, the blanks between them and two line ends";
}
} // namespace
