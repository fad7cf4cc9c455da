// Nesting limit of the configuration readers: deep files fail with the reader's own error, never the stack.
#include <string>

#include <gtest/gtest.h>

#include "El/ParamFile/configNesting.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tests/support/smallStack.hpp"
#include "tests/ParamFile/configTestHelpers.hpp"

namespace
{
/// `depth` classes, each inside the one before.
std::string NestedClasses(int depth)
{
  std::string text;
  for (int i = 0; i < depth; ++i) text += "class c" + std::to_string(i) + " {\n";
  text += "v = 1;\n";
  for (int i = 0; i < depth; ++i) text += "};\n";
  return text;
}

/// A member array holding `depth` arrays, each inside the one before.
std::string NestedArrays(int depth) { return "a[] = " + std::string(depth, '{') + "1" + std::string(depth, '}') + ";\n"; }

/// A file whose body holds a chain of `depth` classes, built through the tree's own calls.
void BuildNestedClasses(ParamFile &file, int depth)
{
  ParamClassRef cls = &file;
  for (int i = 0; i < depth; ++i) cls = cls->AddClass("c" + FormatInt(i));
}

/// Whether a report's text holds `part`.
bool Reported(RecordingFrame &frame, const std::string &part)
{
  for (const RecordingFrame::Entry &entry : frame.Entries())
    if (entry.text.find(part) != std::string::npos) return true;
  return false;
}

// The file's own body is the first level: ConfigMaxNesting - 1 classes or arrays fit inside it.
TEST(ConfigNestingTest, TextAtTheLimitParsesOnAQuarterOfTheSmallestStack)
{
  bool ran = RunWithStack(SmallestProgramStack / 4, [] {
    ParamFile classes;
    EXPECT_EQ(0, ParseConfigText(classes, NestedClasses(ConfigMaxNesting - 1)));
    ParamFile arrays;
    EXPECT_EQ(0, ParseConfigText(arrays, NestedArrays(ConfigMaxNesting - 1)));
  });
  EXPECT_TRUE(ran);
}

TEST(ConfigNestingTest, DeeperTextIsASyntaxErrorNamingFileAndLine)
{
  struct Case
  {
    const char *name;
    std::string text;
    const char *message;
  } cases[] = {
    {"one class too deep", NestedClasses(ConfigMaxNesting), "File deep.cpp, line 64: /c0/c1/c2/"},
    {"one array too deep", NestedArrays(ConfigMaxNesting), "File deep.cpp, line 1: Config: Classes and arrays nested deeper than 64 levels"},
    {"arrays inside classes", NestedClasses(ConfigMaxNesting - 2) + NestedArrays(2), nullptr},
    {"thousands of classes", NestedClasses(5000), "nested deeper than 64 levels"},
    {"thousands of arrays", NestedArrays(100000), "nested deeper than 64 levels"},
  };
  for (const Case &c : cases)
  {
    bool ran = RunWithStack(SmallestProgramStack / 4, [&c] {
      RecordingFrame frame;
      ParamFile file;
      int result = ParseConfigText(file, c.text, "deep.cpp");
      if (!c.message)
      {
        // Classes and arrays count together: this one holds as many levels as the others.
        EXPECT_EQ(0, result) << c.name;
        return;
      }
      EXPECT_EQ(3, result) << c.name;
      EXPECT_TRUE(Reported(frame, c.message)) << c.name << ": " << (frame.Entries().empty() ? "" : frame.Entries()[0].text);
      EXPECT_FALSE(Reported(frame, "after EndOfFile")) << c.name << ": one error, not a second one after it";
    });
    EXPECT_TRUE(ran);
  }
}

TEST(ConfigNestingTest, BinarizedDeeperThanTheLimitIsAStructureError)
{
  // The files are written here, on the main thread; only the loads run on the small stack.
  ParamFile fits;
  BuildNestedClasses(fits, ConfigMaxNesting - 1);
  std::vector<unsigned char> fitting = SavedBytes(fits);
  std::string fittingText = SavedText(fits);
  std::vector<std::vector<unsigned char>> deepFiles;
  for (int depth : {ConfigMaxNesting, 3000})
  {
    ParamFile deep;
    BuildNestedClasses(deep, depth);
    deepFiles.push_back(SavedBytes(deep));
  }

  bool ran = RunWithStack(SmallestProgramStack / 4, [&] {
    ParamFile loaded;
    EXPECT_EQ(0, LoadBytes(loaded, fitting));
    EXPECT_EQ(fittingText, SavedText(loaded));
    for (const std::vector<unsigned char> &bytes : deepFiles)
    {
      RecordingFrame frame;
      ParamFile refused;
      EXPECT_EQ(4, LoadBytes(refused, bytes)) << bytes.size();
      EXPECT_TRUE(Reported(frame, "structure error: classes and arrays nested deeper than 64 levels at offset"));
    }
  });
  EXPECT_TRUE(ran);
}
} // namespace
