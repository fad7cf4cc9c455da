// Program-wide globals of the setup program: product name, language suffixes, the elevated-restart flag.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// Number of languages with their own file suffixes.
constexpr int LanguageSuffixCount = 8;

/// Product name; "%0" in messages stands for it. "Application" until the script names it.
extern CStringW GProductName;
/// Suffix of per-language files for the user's language (empty for English and other
/// languages outside the table); chosen once the script has picked the table.
extern CStringW GLanguageSuffix;
/// Suffix tables: long (".french") and short (".lng_fr") names, by language index.
extern CStringW LongLanguageSuffixes[LanguageSuffixCount];
extern CStringW ShortLanguageSuffixes[LanguageSuffixCount];
/// The suffix table in force: LongLanguageSuffixes unless the script asks for the short one.
extern CStringW *GLanguageSuffixTable;
/// This process is the elevated restart (option -runas).
extern bool GRelaunchedElevated;

/// Sets GRelaunchedElevated.
void SetRelaunchedFlag();

/// One language of the setup program.
struct SetupLanguage
{
  const char *name; ///< stringtable column ("French"; "English" for every other language)
  int index;        ///< index in the suffix tables, -1 for English
};

/// The language of a Windows language identifier: its primary language (id & 0x3FF) looked
/// up in the table (12 French, 10 Spanish, 16 Italian, 7 German, 21 Polish, 5 Czech,
/// 25 Russian, 14 Hungarian); any other gives English.
SetupLanguage FindSetupLanguage(int languageId);

/// The suffix of `language` in GLanguageSuffixTable, empty for English.
CStringW LanguageSuffixOf(const SetupLanguage &language);
