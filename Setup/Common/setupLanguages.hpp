// The languages of the setup programs: their stringtable columns and file suffixes.
#pragma once

/// Number of languages with their own stringtable column and file suffixes.
constexpr int LanguageSuffixCount = 8;

/// One language with a column of its own.
struct LanguageRow
{
  int primary;               ///< primary language identifier
  const char *name;          ///< stringtable column
  const wchar_t *longSuffix; ///< suffix of per-language files in the long table (".french")
  const wchar_t *shortSuffix; ///< the same in the short table (".lng_fr")
};

/// The languages with their own column and file suffixes, in suffix-table order (constant data,
/// valid before any global is built).
extern const LanguageRow SetupLanguageRows[LanguageSuffixCount];

/// One language of the setup programs.
struct SetupLanguage
{
  const char *name; ///< stringtable column ("French"; "English" for every other language)
  int index;        ///< index in the suffix tables, -1 for English
};

/// The language of a Windows language identifier: its primary language (id & 0x3FF) looked
/// up in the table (12 French, 10 Spanish, 16 Italian, 7 German, 21 Polish, 5 Czech,
/// 25 Russian, 14 Hungarian); any other gives English.
SetupLanguage FindSetupLanguage(int languageId);
