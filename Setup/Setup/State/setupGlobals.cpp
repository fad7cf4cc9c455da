// The setup program's globals.
#include "Setup/Setup/State/setupGlobals.hpp"

#include "Es/Globals/globalsOrder.hpp"

namespace
{
/// Built right after the application object (which is built at GlobalsOrderProgram).
constexpr int GlobalsOrderSetup = GlobalsOrderProgram + 10;
} // namespace

CStringW GProductName GS_GLOBAL_ORDER(GlobalsOrderSetup)(L"Application");
CStringW GLanguageSuffix GS_GLOBAL_ORDER(GlobalsOrderSetup);
// The language rows are constant data, so they are in place before these are built.
CStringW LongLanguageSuffixes[LanguageSuffixCount] GS_GLOBAL_ORDER(GlobalsOrderSetup) = {
  SetupLanguageRows[0].longSuffix, SetupLanguageRows[1].longSuffix, SetupLanguageRows[2].longSuffix,
  SetupLanguageRows[3].longSuffix, SetupLanguageRows[4].longSuffix, SetupLanguageRows[5].longSuffix,
  SetupLanguageRows[6].longSuffix, SetupLanguageRows[7].longSuffix};
CStringW ShortLanguageSuffixes[LanguageSuffixCount] GS_GLOBAL_ORDER(GlobalsOrderSetup) = {
  SetupLanguageRows[0].shortSuffix, SetupLanguageRows[1].shortSuffix, SetupLanguageRows[2].shortSuffix,
  SetupLanguageRows[3].shortSuffix, SetupLanguageRows[4].shortSuffix, SetupLanguageRows[5].shortSuffix,
  SetupLanguageRows[6].shortSuffix, SetupLanguageRows[7].shortSuffix};
CStringW *GLanguageSuffixTable = LongLanguageSuffixes;
bool GRelaunchedElevated = false;

void SetRelaunchedFlag() { GRelaunchedElevated = true; }

CStringW LanguageSuffixOf(const SetupLanguage &language)
{
  return language.index >= 0 && language.index < LanguageSuffixCount ? GLanguageSuffixTable[language.index] : CStringW();
}
