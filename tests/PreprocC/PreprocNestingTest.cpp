// Nesting limit of the preprocessor: deep macro calls, macro chains and blocks fail with error 13, never the stack.
#include <string>

#include <gtest/gtest.h>

#include "El/PreprocC/preprocC.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tests/support/smallStack.hpp"
#include "tests/PreprocC/memoryPreprocessor.hpp"

namespace
{
/// F(F(...F(1)...)) with `depth` calls, each in the argument of the one before.
std::string NestedCalls(int depth)
{
  std::string calls;
  for (int i = 0; i < depth; ++i) calls += "F(";
  return "#define F(x) (x)\n" + calls + "1" + std::string(depth, ')') + "\n";
}

/// M0 expands to M1, M1 to M2 and so on: `depth` macros expanding at once.
std::string MacroChain(int depth)
{
  std::string text;
  for (int i = 0; i + 1 < depth; ++i) text += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
  text += "#define M" + std::to_string(depth - 1) + " end\n";
  return text + "M0\n";
}

/// `depth` taken ifndef blocks, each inside the one before.
std::string NestedBlocks(int depth)
{
  std::string text;
  for (int i = 0; i < depth; ++i) text += "#ifndef X\n";
  text += "x\n";
  for (int i = 0; i < depth; ++i) text += "#endif\n";
  return text;
}

struct NestingCase
{
  const char *name;
  std::string (*make)(int depth);
  int (*line)(int depth); ///< the line where the level past the limit starts
};

const NestingCase Cases[] = {
  {"NestedCalls", NestedCalls, [](int) { return 2; }},
  // The name is followed by its line end, read to see whether a '(' follows: one line on.
  {"MacroChain", MacroChain, [](int depth) { return depth + 2; }},
  {"NestedBlocks", NestedBlocks, [](int) { return Preproc::MaxNesting + 1; }},
};

/// Runs the preprocessor over `text` on a quarter of the smallest program stack.
void RunSmall(const std::string &text, bool &ok, int &error, std::string &output)
{
  bool ran = RunWithStack(SmallestProgramStack / 4, [&] {
    MemoryPreprocessor preprocessor({{"m", text}}, nullptr);
    output = preprocessor.Run("m", ok);
    error = preprocessor.GetError();
  });
  ASSERT_TRUE(ran);
}

TEST(PreprocNestingTest, AtTheLimitTheTextIsProcessed)
{
  for (const NestingCase &c : Cases)
  {
    bool ok = false;
    int error = -1;
    std::string output;
    RunSmall(c.make(Preproc::MaxNesting), ok, error, output);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(PreprocOK, error) << c.name;
  }
  bool ok = false;
  int error = -1;
  std::string output;
  RunSmall(NestedCalls(3), ok, error, output);
  EXPECT_NE(output.find("(((1)))"), std::string::npos) << output;
}

TEST(PreprocNestingTest, OneLevelDeeperFailsWithError13NamingFileAndLine)
{
  for (const NestingCase &c : Cases)
  {
    for (int depth : {Preproc::MaxNesting + 1, 5000})
    {
      RecordingFrame frame;
      bool ok = true;
      int error = -1;
      std::string output;
      RunSmall(c.make(depth), ok, error, output);
      EXPECT_FALSE(ok) << c.name << " " << depth;
      EXPECT_EQ(PreprocNestingTooDeep, error) << c.name << " " << depth;
      std::string expected = "File m, line " + std::to_string(c.line(depth)) +
                             ": macro calls and conditional blocks nested deeper than 128 levels";
      bool found = false;
      for (const RecordingFrame::Entry &entry : frame.Entries()) found = found || entry.text == expected;
      EXPECT_TRUE(found) << c.name << " " << depth << ": " << (frame.Entries().empty() ? "" : frame.Entries()[0].text);
    }
  }
}
} // namespace
