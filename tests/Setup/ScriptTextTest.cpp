// Tests of the script's text helpers: byte-order marks, lines, ':' fields.
#include "Setup/Setup/Formats/scriptText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The mark's length in bytes, or 0 when the text lacks a whole mark, so a two-byte cut of the
// UTF-8 mark counts as no mark.
TEST(ScriptTextTest, ByteOrderMarks)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    int expected;
  } cases[] = {
    {"UTF-8", "\xEF\xBB\xBF" "A", 3},
    {"UTF-16 little-endian", "\xFF\xFE" "A", 2},
    {"UTF-16 big-endian", "\xFE\xFF" "A", 2},
    {"none", "A:x", 0},
    {"UTF-8 mark cut by the size", "\xEF\xBB", 0},
    {"empty", "", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.expected, GetBOMLength(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.name;
}

TEST(ScriptTextTest, SplitAtColon)
{
  CStringW head = L"unchanged", tail = L"unchanged";
  // Without a colon the result is false and both outputs keep their old values.
  EXPECT_FALSE(SplitAtColon(L"no colon", head, tail));
  EXPECT_EQ(L"unchanged", head);
  EXPECT_EQ(L"unchanged", tail);

  // The split is at the first colon, so a drive letter becomes the head.
  EXPECT_TRUE(SplitAtColon(L"C:\\Games:x", head, tail));
  EXPECT_EQ(L"C", head);
  EXPECT_EQ(L"\\Games:x", tail);
  EXPECT_TRUE(SplitAtColon(L":", head, tail));
  EXPECT_EQ(L"", head);
  EXPECT_EQ(L"", tail);

  CStringW rest = L"a:b:c";
  // The tail output may be the same string as the input, which lets a caller peel fields off one
  // by one.
  EXPECT_TRUE(SplitAtColon(rest, head, rest)) << "the tail may be the text itself";
  EXPECT_EQ(L"a", head);
  EXPECT_EQ(L"b:c", rest);
}

// Only CR LF ends a line: a lone CR or LF stays in the text, and empty lines are dropped.
TEST(ScriptTextTest, LinesEndAtCrLfOnly)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    std::vector<std::string> expected;
  } cases[] = {
    {"CR LF lines", "A:x\r\nB:y\r\n", {"A:x", "B:y"}},
    {"unterminated last line", "A:x\r\nB:y", {"A:x", "B:y"}},
    {"LF alone stays in the line", "A:x\nB:y\n", {"A:x\nB:y\n"}},
    {"CR alone stays in the line", "A:x\rB:y\r\n", {"A:x\rB:y"}},
    {"empty lines and CR LF only lines are dropped", "\r\n\r\nA\r\n\r\n", {"A"}},
    {"CR CR LF keeps one CR", "A\r\r\n", {"A\r"}},
    {"nothing", "", {}},
    {"a long line is kept whole", std::string(3000, 'x') + "\r\n", {std::string(3000, 'x')}},
  };
  for (const Case &c : cases)
  {
    std::vector<std::string> lines;
    CutScriptLines(c.bytes.data(), static_cast<int>(c.bytes.size()), lines);
    EXPECT_EQ(c.expected, lines) << c.name;
  }
}

TEST(ScriptTextTest, FieldAccessors)
{
  CStringWArray fields = {L"Fc", L"", L"src", L"C", L"\\dest"};
  ScriptLine line(fields);
  // FieldCount counts empty fields too, such as the second one here.
  EXPECT_EQ(5, line.FieldCount());
  EXPECT_EQ(L"src", line.GetField(2));
  EXPECT_EQ(L"", line.GetField(5)) << "a field the line does not have";
  EXPECT_EQ(L"", line.GetField(-1));
  // JoinFields puts ':' back between fields, so the split drive colon is restored.
  EXPECT_EQ(L"C:\\dest", line.JoinFields(3)) << "the rest of the line as written";
  EXPECT_EQ(L"Fc::src:C:\\dest", line.JoinFields(0));
  EXPECT_EQ(L"", line.JoinFields(5));
  // The third argument true gives the character in upper case; false gives it as written.
  EXPECT_EQ(L'C', line.CharAt(0, 1, true));
  EXPECT_EQ(L'c', line.CharAt(0, 1, false));
  EXPECT_EQ(0, line.CharAt(0, 2, true)) << "past the field's end";
  EXPECT_EQ(0, line.CharAt(1, 0, true)) << "an empty field";
  EXPECT_EQ(0, line.CharAt(9, 0, true)) << "a field the line does not have";
}
