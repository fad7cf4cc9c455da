// The setup program's globals and its language table.
#include "Setup/Setup/setupGlobals.hpp"

#include "Es/Globals/globalsOrder.hpp"

namespace
{
/// Built right after the application object (which is built at GlobalsOrderProgram).
constexpr int GlobalsOrderSetup = GlobalsOrderProgram + 10;

struct LanguageRow
{
  int primary;       ///< primary language identifier
  const char *name;  ///< stringtable column
  const wchar_t *longSuffix;
  const wchar_t *shortSuffix;
};

/// The languages with their own column and file suffixes, in suffix-table order.
const LanguageRow Languages[LanguageSuffixCount] = {
  {12, "French", L".french", L".lng_fr"},
  {10, "Spanish", L".spanish", L".lng_sp"},
  {16, "Italian", L".italian", L".lng_it"},
  {7, "German", L".german", L".lng_ge"},
  {21, "Polish", L".polish", L".lng_pl"},
  {5, "Czech", L".czech", L".lng_cz"},
  {25, "Russian", L".russian", L".lng_ru"},
  {14, "Hungarian", L".hungarian", L".lng_hu"},
};

/// Primary language mask of a Windows language identifier.
constexpr int PrimaryLanguageMask = 0x3FF;
} // namespace

CStringW GProductName GS_GLOBAL_ORDER(GlobalsOrderSetup)(L"Application");
CStringW GLanguageSuffix GS_GLOBAL_ORDER(GlobalsOrderSetup);
CStringW LongLanguageSuffixes[LanguageSuffixCount] GS_GLOBAL_ORDER(GlobalsOrderSetup) = {
  Languages[0].longSuffix, Languages[1].longSuffix, Languages[2].longSuffix, Languages[3].longSuffix,
  Languages[4].longSuffix, Languages[5].longSuffix, Languages[6].longSuffix, Languages[7].longSuffix};
CStringW ShortLanguageSuffixes[LanguageSuffixCount] GS_GLOBAL_ORDER(GlobalsOrderSetup) = {
  Languages[0].shortSuffix, Languages[1].shortSuffix, Languages[2].shortSuffix, Languages[3].shortSuffix,
  Languages[4].shortSuffix, Languages[5].shortSuffix, Languages[6].shortSuffix, Languages[7].shortSuffix};
CStringW *GLanguageSuffixTable = LongLanguageSuffixes;
bool GRelaunchedElevated = false;

void SetRelaunchedFlag() { GRelaunchedElevated = true; }

SetupLanguage FindSetupLanguage(int languageId)
{
  int primary = languageId & PrimaryLanguageMask;
  for (int i = 0; i < LanguageSuffixCount; ++i)
    if (Languages[i].primary == primary) return SetupLanguage{Languages[i].name, i};
  return SetupLanguage{"English", -1};
}

CStringW LanguageSuffixOf(const SetupLanguage &language)
{
  return language.index >= 0 && language.index < LanguageSuffixCount ? GLanguageSuffixTable[language.index] : CStringW();
}
