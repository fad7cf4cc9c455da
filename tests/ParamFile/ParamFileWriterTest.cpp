// The text writer: the text form of every entry kind, and round trips through the parser.
#include <gtest/gtest.h>

#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "configTestHelpers.hpp"

namespace
{
// The writer puts no spaces around '=', doubles a quote inside a string (a"b is written as
// "a""b"), and gives floats as many digits as it takes to read back the same float: 1/3 becomes
// 0.33333334 and 1e10 becomes 1e+10.
TEST(ParamFileWriterTest, ValuesAndQuoting)
{
  ParamFile file;
  file.Add("x", 5);
  file.Add("s", RString("a\"b"));
  file.Add("f", 1.0f / 3.0f);
  file.Add("big", 1e10f);
  EXPECT_EQ("x=5;\ns=\"a\"\"b\";\nf=0.33333334;\nbig=1e+10;\n", SavedText(file));
}

// A base class is written as ": B" after the class name. Each nesting level adds one tab, so A
// inside O sits at one tab and its entry f at two.
TEST(ParamFileWriterTest, ClassWithBaseAtItsLevel)
{
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class B {}; class O { class A: B { f = 0.5; }; };"));
  EXPECT_EQ("class B\n{\n};\nclass O\n{\n\tclass A: B\n\t{\n\t\tf=0.5;\n\t};\n};\n", SavedText(file));
}

// Arrays of numbers alone stay on one line, even with a quoted number among them. Any bare text,
// nested array or empty string puts one element per line. A nested array then starts after a line
// holding only its indent.
TEST(ParamFileWriterTest, ArrayForms)
{
  const struct
  {
    const char *text;
    const char *saved;
  } cases[] = {
    {"a[] = {1, 2, 3};", "a[]={1,2,3};\n"},
    {"a[] = {1, x};", "a[]=\n{\n\t1,\n\t\"x\"\n};\n"},
    {"a[] = {};", "a[]={};\n"},
    {"a[] = {1.5, \"2\"};", "a[]={1.5,\"2\"};\n"}, // a quoted number still fits one line
    {"a[] = {1, {2, {3, y}}};", "a[]=\n{\n\t1,\n\t\n\t{\n\t\t2,\n\t\t\n\t\t{\n\t\t\t3,\n\t\t\t\"y\"\n\t\t}\n\t}\n};\n"},
    {"class C { a[] = {\"\"}; };", "class C\n{\n\ta[]=\n\t{\n\t\t\"\"\n\t};\n};\n"},
  };
  for (const auto &c : cases)
  {
    ParamFile file;
    ASSERT_EQ(ParamFileOK, ParseConfigText(file, c.text)) << c.text;
    EXPECT_EQ(c.saved, SavedText(file)) << c.text;
  }
}

// The carriage return is dropped, and the line feed splits the text into quoted pieces joined by
// \n. Parsing the saved text turns that back into a single line feed.
TEST(ParamFileWriterTest, LineFeedsAreJoinedAndCarriageReturnsLost)
{
  ParamFile file;
  file.Add("s", RString("one\r\ntwo"));
  std::string saved = SavedText(file);
  EXPECT_EQ("s=\"one\" \\n \"two\";\n", saved);
  ParamFile again;
  ASSERT_EQ(ParamFileOK, ParseConfigText(again, saved));
  EXPECT_STREQ("one\ntwo", again.LookupEntry("s")->GetValueRaw());
}

// The check is that saving is stable (save, parse, save gives the same text), not that the input
// comes back as written. Access and a small float must also survive.
TEST(ParamFileWriterTest, RoundTripsThroughTheParser)
{
  const char *text = "class Base { access = 1; v[] = {1, -2, 0x10}; };\n"
                     "class Top: Base\n"
                     "{\n"
                     "  s = \"quote \"\" and\" \\n \"line\";\n"
                     "  e = @\"1 + x\";\n"
                     "  f = -0.125; g = 3e-7; h = db6;\n"
                     "  class Inner { deep[] = {{1, {2}}, {}, \"t\", @u, 2.5}; };\n"
                     "  class Later;\n"
                     "  delete Gone;\n"
                     "};\n";
  ParamFile first;
  ASSERT_EQ(ParamFileOK, ParseConfigText(first, text));
  std::string saved = SavedText(first);
  ParamFile second;
  ASSERT_EQ(ParamFileOK, ParseConfigText(second, saved));
  EXPECT_EQ(saved, SavedText(second));
  EXPECT_EQ(1, second.LookupEntry("Base")->GetAccess());
  EXPECT_FLOAT_EQ(3e-7f, second.LookupEntry("Top")->FindEntry("g")->GetFloat());
}

// The file on disk ends its lines with CR LF, and SaveTextFile returns 0 when it succeeds.
TEST(ParamFileWriterTest, SaveTextFileUsesCarriageReturnLineFeed)
{
  ParamFile file;
  ASSERT_EQ(ParamFileOK, ParseConfigText(file, "class A { x = 1; };"));
  EXPECT_EQ(0, file.SaveTextFile("saved.cpp"));
  EXPECT_EQ("class A\r\n{\r\n\tx=1;\r\n};\r\n", FileText("saved.cpp"));
}

TEST(ParamFileWriterTest, SaveTextFileReportsAFolderThatIsMissing)
{
  ParamFile file;
  file.Add("x", 1);
  // When the file cannot be created, SaveTextFile returns a nonzero value.
  EXPECT_NE(0, file.SaveTextFile("no-such-folder/saved.cpp"));
}
} // namespace
