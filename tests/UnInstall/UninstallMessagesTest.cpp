// Tests of the uninstall program's texts: lookup, "%0", the argument of the format texts, limits.
#include "Setup/UnInstall/uninstallMessages.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"

namespace
{
// One call of FillUninstallText: the text, the name that replaces %0, the optional argument for
// %s, and the expected result.
struct FillCase
{
  const char *name;
  const wchar_t *text;
  const wchar_t *appName;
  const wchar_t *argument; ///< null: a text without argument
  const wchar_t *expected;
};

// Each %0 becomes the name, so "%0 and %0" with G gives "G and G". Only a text with an argument
// also replaces %s and turns %% into %. The inserted name and argument are never scanned again,
// and marks the code does not handle stay as they are.
const FillCase FillCases[] = {
  {"name", L"Remove %0?", L"Game", nullptr, L"Remove Game?"},
  {"name twice", L"%0 and %0", L"G", nullptr, L"G and G"},
  {"printf marks in the name stay", L"Remove %0?", L"100%s %n %%", nullptr, L"Remove 100%s %n %%?"},
  {"no argument: %s and %% stay", L"%s %% %d", L"G", nullptr, L"%s %% %d"},
  {"argument", L"%0: %s not found", L"G", L"C:\\a.log", L"G: C:\\a.log not found"},
  {"printf marks in the name of a format", L"%0 %s", L"%s%s%n", L"X", L"%s%s%n X"},
  {"inserted texts are not scanned again", L"%s", L"G", L"%0 %s %%", L"%0 %s %%"},
  {"%% in a format", L"100%% %s", L"G", L"done", L"100% done"},
  {"other marks stay", L"%1 %d %", L"G", L"x", L"%1 %d %"},
};

// SetUp loads a two-key English table from a CSV file. TearDown clears the tables and the language
// and deletes the file, so no test sees another's texts.
class UninstallMessagesTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Clearing first keeps texts loaded by another test from answering lookups here.
    ClearStringtables();
    GCurrentLanguage = "English";
    // Binary mode writes the "\n" line ends exactly as given.
    std::ofstream("messages.csv", std::ios::binary)
      << "LANGUAGE,English\n"
         "UNINSTALL_QUESTION,\"Remove %0 from this computer?\"\n"
         "UNINSTALL_FAIL_NOTFOUND,\"%0: cannot find %s.\"\n";
    ASSERT_TRUE(LoadStringtable("global", "messages.csv", 0.0f, true, nullptr));
  }
  void TearDown() override
  {
    ClearStringtables();
    GCurrentLanguage = RString();
    std::remove("messages.csv");
  }
};
} // namespace

// No table is loaded here, so this checks the fill step alone.
TEST(UninstallFillTest, OneScan)
{
  for (const FillCase &c : FillCases)
    EXPECT_EQ(CStringW(c.expected), FillUninstallText(c.text, c.appName, c.argument)) << c.name;
}

TEST_F(UninstallMessagesTest, LookupFillAndMissingKey)
{
  EXPECT_EQ(CStringW(L"Remove Dunmère Ω from this computer?"), GetUninstallMessage(UninstallQuestionKey, L"Dunmère Ω"));
  EXPECT_EQ(CStringW(L"G: cannot find C:\\x.log."),
    FormatUninstallMessage(UninstallFailNotFoundKey, L"G", L"C:\\x.log", MaxNotFoundLength));
  // A key the table lacks gives the built-in English text, never "!!! MISSING STRING".
  EXPECT_EQ(CStringW(L"G was removed."), GetUninstallMessage(UninstallEndOkKey, L"G"));
  // HasUninstallText reports only what the loaded table holds. The built-in text for EndOk is
  // still returned above.
  EXPECT_FALSE(HasUninstallText(UninstallEndOkKey));
  EXPECT_TRUE(HasUninstallText(UninstallQuestionKey));
}

TEST_F(UninstallMessagesTest, EveryTextTheProgramShowsIsBuiltIn)
{
  // Each key the program shows must have a built-in English fallback.
  for (const char *key : {UninstallAppNameKey, UninstallFailNotFoundKey, UninstallQuestionKey, UninstallEndKey,
         UninstallEndOkKey, UninstallFailErrorKey, UninstallEndKeptKey, UninstallEndIncompleteKey, UninstallFailDamagedKey,
         UninstallEndDamagedKey, UninstallEndInterruptedKey, UninstallBusySetupKey, UninstallBusyRemovalKey})
    EXPECT_NE(nullptr, BuiltInUninstallText(key)) << key;
}

TEST_F(UninstallMessagesTest, LimitsCutTheFilledText)
{
  CStringW longName(L'n', 400);
  // A 400-char name makes the filled question longer than MaxMessageLength, so the result is cut
  // to exactly that length.
  EXPECT_EQ(MaxMessageLength, GetUninstallMessage(UninstallQuestionKey, longName).GetLength());
  CStringW longPath(L'p', 500);
  CStringW notFound = FormatUninstallMessage(UninstallFailNotFoundKey, L"G", longPath, MaxNotFoundLength);
  EXPECT_EQ(MaxNotFoundLength, notFound.GetLength());
  // "G: cannot find " is 15 chars, so the first 18 end in three p's. The cut falls at the end of
  // the text, not the start.
  EXPECT_EQ(CStringW(L"G: cannot find ppp"), notFound.Left(18));
}
