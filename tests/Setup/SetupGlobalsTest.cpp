// Tests of the language lookup and the suffix tables.
#include "Setup/Setup/State/setupGlobals.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(SetupGlobalsTest, LanguageOfTheUser)
{
  // Each case gives a language id, the name FindSetupLanguage must return, and the suffix
  // LanguageSuffixOf must give under the long and then the short table; every English case expects
  // an empty suffix from both tables.
  struct { int id; std::string name; const wchar_t *longSuffix, *shortSuffix; } cases[] = {
    {0x040C, "French", L".french", L".lng_fr"},
    {0x080C, "French", L".french", L".lng_fr"}, // sub-languages count as their primary language
    {0x0C0A, "Spanish", L".spanish", L".lng_sp"},
    {0x0410, "Italian", L".italian", L".lng_it"},
    {0x0407, "German", L".german", L".lng_ge"},
    {0x0415, "Polish", L".polish", L".lng_pl"},
    {0x0405, "Czech", L".czech", L".lng_cz"},
    {0x0419, "Russian", L".russian", L".lng_ru"},
    {0x040E, "Hungarian", L".hungarian", L".lng_hu"},
    {0x0409, "English", L"", L""},
    {0x0411, "English", L"", L""}, // any other language
    {0, "English", L"", L""},
  };
  for (const auto &c : cases)
  {
    SetupLanguage language = FindSetupLanguage(c.id);
    EXPECT_EQ(c.name, language.name) << std::hex << c.id;
    // LanguageSuffixOf reads the global GLanguageSuffixTable, so each check first sets the table
    // it is checking against.
    GLanguageSuffixTable = LongLanguageSuffixes;
    EXPECT_EQ(c.longSuffix, LanguageSuffixOf(language)) << std::hex << c.id;
    GLanguageSuffixTable = ShortLanguageSuffixes;
    EXPECT_EQ(c.shortSuffix, LanguageSuffixOf(language)) << std::hex << c.id;
  }
  // Puts the long table back so that later tests do not inherit the short one.
  GLanguageSuffixTable = LongLanguageSuffixes;
}
