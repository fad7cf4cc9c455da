// Program-wide globals of the setup program: product name, language suffixes, the elevated-restart flag.
#pragma once

#include "Setup/Common/setupLanguages.hpp"
#include "Setup/WinApp/cStringW.hpp"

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

/// The suffix of `language` in GLanguageSuffixTable, empty for English.
CStringW LanguageSuffixOf(const SetupLanguage &language);
