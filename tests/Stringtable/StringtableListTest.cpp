// The global table list: priorities, clearing, lookups, registered strings and localized formats.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/Stringtable/stringtable.hpp"
#include "tests/Stringtable/stringtableTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// Adds the comma-separated `text` as table `name`.
bool AddCsv(const char *name, const std::string &text, float priority = 0.0f, bool clear = true)
{
  QIStrStream in(text.data(), static_cast<int>(text.size()));
  // By default clear is true, which empties an existing table of the same name before the new rows
  // go in.
  return GStringtableList.AddTable(name, &in, priority, clear, StringtableFormatCsv);
}

/// The names of the tables in lookup order, joined by ",".
std::string Order()
{
  std::string names;
  // GStringtableList is indexed in lookup order; the first name gets no leading comma.
  for (int i = 0; i < GStringtableList.Size(); ++i) names += (i ? "," : "") + std::string(GStringtableList[i].GetName());
  return names;
}

using StringtableListTest = StringtableGlobalsTest;

TEST_F(StringtableListTest, TablesInDescendingPriorityEarlierFirst)
{
  AddCsv("low", "LANGUAGE,English\nK,low\n", 1.0f);
  AddCsv("high", "LANGUAGE,English\nK,high\n", 5.0f);
  AddCsv("low2", "LANGUAGE,English\nK,low2\nONLY,low2\n", 1.0f);
  AddCsv("lowest", "LANGUAGE,English\n", -1.0f);
  // Higher priority comes first; low and low2 share priority 1 and keep the order in which they
  // were added.
  EXPECT_EQ(Order(), "high,low,low2,lowest");
  // Lookup ignores key case and takes the first table holding the key, so K resolves in high
  // before low or low2.
  EXPECT_STREQ(LocalizeString("k"), "high");
  EXPECT_STREQ(LocalizeString("ONLY"), "low2");
  RString table;
  EXPECT_STREQ(LocalizeStringWithTable("only", table), "low2");
  EXPECT_STREQ(table, "low2");
  // RemoveTable matches names without regard to case; K then falls through to low.
  GStringtableList.RemoveTable("HIGH");
  EXPECT_EQ(Order(), "low,low2,lowest");
  EXPECT_STREQ(LocalizeString("K"), "low");
}

TEST_F(StringtableListTest, SameNameAgainWithAndWithoutClear)
{
  AddCsv("global", "LANGUAGE,English\nA,first\nB,b\n");
  // The same name in other case with clear still gives one table, whose old rows are gone.
  AddCsv("GLOBAL", "LANGUAGE,English\nA,second\n", 0.0f, true);
  EXPECT_EQ(Order(), "global");
  EXPECT_STREQ(LocalizeString("A"), "second");
  EXPECT_TRUE(FindLocalizedString("B").IsEmpty()) << "clear empties the table";
  RecordingFrame frame;
  // Without clear the rows are added to the existing table: a key already there keeps its text and
  // is reported, while C is new.
  AddCsv("global", "LANGUAGE,English\nA,third\nC,c\n", 0.0f, false);
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"Item A listed twice"});
  EXPECT_STREQ(LocalizeString("A"), "second");
  EXPECT_STREQ(LocalizeString("C"), "c");
}

TEST_F(StringtableListTest, OtherPriorityForSameNameIsAsserted)
{
  AddCsv("global", "LANGUAGE,English\nA,a\n", 0.0f);
  RecordingFrame frame;
  // The priority mismatch is reported as an assertion, yet the first priority is kept and the rows
  // still load, replacing A because clear is true.
  AddCsv("global", "LANGUAGE,English\nA,b\n", 2.0f);
  EXPECT_EQ(frame.Texts(),
            std::vector<std::string>{"El\\Stringtable\\stringtable(334) : Assertion failed 'table.GetPriority() == priority'"});
  EXPECT_EQ(GStringtableList[0].GetPriority(), 0.0f);
  EXPECT_STREQ(LocalizeString("A"), "b");
}

TEST_F(StringtableListTest, MissingStrings)
{
  AddCsv("global", "LANGUAGE,English\nEMPTY\n");
  RecordingFrame frame;
  EXPECT_STREQ(LocalizeString("NOPE"), "!!! MISSING STRING");
  EXPECT_STREQ(LocalizeString("empty"), "") << "an empty text is a text";
  EXPECT_TRUE(FindLocalizedString("NOPE").IsEmpty());
  RString table = "unchanged";
  EXPECT_TRUE(LocalizeStringWithTable("NOPE", table).IsEmpty());
  // The out parameter is written only when the key is found.
  EXPECT_STREQ(table, "unchanged");
  // NOPE is looked up three times but reported once: only LocalizeString reports, while
  // FindLocalizedString and LocalizeStringWithTable return empty silently.
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"String NOPE not found"});
}

TEST_F(StringtableListTest, LocalizeIfKey)
{
  AddCsv("global", "LANGUAGE,English\nKEY,text\n");
  // Only text starting with @ is a key; the rest after the @ is looked up without regard to case.
  EXPECT_STREQ(LocalizeIfKey("@key"), "text");
  EXPECT_STREQ(LocalizeIfKey("plain @key"), "plain @key");
  EXPECT_STREQ(LocalizeIfKey(RString()), "");
  RecordingFrame frame;
  // A lone @ looks up an empty key, which is missing.
  EXPECT_STREQ(LocalizeIfKey("@"), "!!! MISSING STRING");
}

TEST_F(StringtableListTest, RegisteredStrings)
{
  RecordingFrame frame;
  // Registration needs a table named global (in any case); without it the result is -1.
  EXPECT_EQ(RegisterStringtableString("A"), -1);
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"Cannot register string A - global stringtable not found"});
  frame.Clear();
  AddCsv("Global", "LANGUAGE,English\nA,a\n");
  EXPECT_EQ(RegisterStringtableString("a"), 0);
  // Ids are handed out in order from 0 even for unknown keys, which get the text Missing string B.
  EXPECT_EQ(RegisterStringtableString("B"), 1);
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"Cannot register unknown string B"});
  AddCsv("Global", "LANGUAGE,English\nA,changed\n");
  EXPECT_STREQ(LocalizeStringById(0), "a") << "the text is copied at registration";
  EXPECT_STREQ(LocalizeStringById(1), "Missing string B");
  frame.Clear();
  EXPECT_STREQ(LocalizeStringById(2), "!!! UNREGISTERED STRING");
  EXPECT_STREQ(LocalizeStringById(-1), "!!! UNREGISTERED STRING");
  EXPECT_EQ(frame.Texts(), (std::vector<std::string>{"String id 2 is not registered", "String id -1 is not registered"}));
  // Clearing the tables also drops the registrations, so id 0 becomes unregistered.
  ClearStringtables();
  EXPECT_STREQ(LocalizeStringById(0), "!!! UNREGISTERED STRING");
}

struct FormatCase
{
  const char *name;
  std::vector<LocalizableText> items;
  const char *expected;
};

// The first item is the format. An item whose second field is 1 is looked up as a key (KEY gives
// text, FORMAT gives [%s]), and any other value keeps the text. Each %s takes the next argument,
// or nothing once the arguments run out; %% gives %. Any other % is dropped and the character
// after it kept, so "%d%x%" with a gives "dx".
const FormatCase FormatCases[] = {
  {"PlainFormat", {{"100%% done", 0}}, "100% done"},
  {"Arguments", {{"%s of %s", 0}, {"1", 0}, {"KEY", 1}}, "1 of text"},
  {"LocalizedFormat", {{"FORMAT", 1}, {"x", 0}}, "[x]"},
  {"ArgumentsUsedUp", {{"%s,%s,%s", 0}, {"a", 0}}, "a,,"},
  {"OtherPercentDropped", {{"%d%x%", 0}, {"a", 0}}, "dx"},
  {"LocalizeOtherThanOneIsText", {{"%s", 0}, {"KEY", 2}}, "KEY"},
};

class FormatLocalizedTest : public StringtableGlobalsTest, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(FormatLocalizedTest, Formats)
{
  AddCsv("global", "LANGUAGE,English\nKEY,text\nFORMAT,[%s]\n");
  LocalizableTextList items;
  for (const LocalizableText &item : GetParam().items) items.Append(item);
  EXPECT_STREQ(FormatLocalized(items), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatLocalizedTest, testing::ValuesIn(FormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST_F(StringtableListTest, FormatWithoutItemsIsReported)
{
  RecordingFrame frame;
  // An empty list yields an empty result and a report instead of a formatted text.
  EXPECT_TRUE(FormatLocalized(LocalizableTextList()).IsEmpty());
  EXPECT_EQ(frame.Texts(), std::vector<std::string>{"El\\Stringtable\\stringtable(634) : No localization format string"});
}
} // namespace
