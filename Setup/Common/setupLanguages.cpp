// The language table of the setup programs.
#include "Setup/Common/setupLanguages.hpp"

namespace
{
/// Primary language mask of a Windows language identifier.
constexpr int PrimaryLanguageMask = 0x3FF;
} // namespace

// The row order is the suffix-table order. A language's index in the suffix tables is its position
// here, so French is 0 and Hungarian is 7.
const LanguageRow SetupLanguageRows[LanguageSuffixCount] = {
  {12, "French", L".french", L".lng_fr"},
  {10, "Spanish", L".spanish", L".lng_sp"},
  {16, "Italian", L".italian", L".lng_it"},
  {7, "German", L".german", L".lng_ge"},
  {21, "Polish", L".polish", L".lng_pl"},
  {5, "Czech", L".czech", L".lng_cz"},
  {25, "Russian", L".russian", L".lng_ru"},
  {14, "Hungarian", L".hungarian", L".lng_hu"},
};

SetupLanguage FindSetupLanguage(int languageId)
{
  // The sublanguage bits are dropped. For example, 0x040C (French, France) & 0x3FF gives 12, so
  // the result is French with index 0.
  int primary = languageId & PrimaryLanguageMask;
  for (int i = 0; i < LanguageSuffixCount; ++i)
    if (SetupLanguageRows[i].primary == primary) return SetupLanguage{SetupLanguageRows[i].name, i};
  // An unlisted primary language falls back here. For example, 0x0409 gives 9, which yields
  // English with index -1.
  return SetupLanguage{"English", -1};
}
