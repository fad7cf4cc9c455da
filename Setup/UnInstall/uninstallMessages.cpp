// The uninstall program's texts: stringtable lookup, "%0" and argument filling.
#include "Setup/UnInstall/uninstallMessages.hpp"

#include <cstring>
#include <string>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"

namespace
{
/// The texts shown when the stringtable lacks them: a missing or partial UnInstall.csv must not
/// leave a player with "!!! MISSING STRING" where a question or a failure should be.
const struct
{
  // The stringtable key, matched with strcmp by BuiltInUninstallText; every entry uses one of the
  // header's key constants.
  const char *key;
  // The English fallback, filled by FillUninstallText just as a table's text is, so "%0" and "%s"
  // work in it too.
  const char *text;
} BuiltInTexts[] = {
  {UninstallAppNameKey, "%0 Uninstall"},
  {UninstallFailNotFoundKey, "Cannot find %s."},
  {UninstallQuestionKey, "Remove %0 and all of its components?"},
  {UninstallEndKey, "%0 was removed. These folders hold your own data:%sDelete them?"},
  {UninstallEndOkKey, "%0 was removed."},
  {UninstallFailErrorKey, "%0 could not be removed: the removal stopped on an error (%s)."},
  {UninstallEndKeptKey, "The folder %s was kept: it still holds files that were not installed with %0, such as saved "
                        "games or notes of your own."},
  {UninstallEndIncompleteKey, "%0 could not be removed completely. These are still there:%sClose the programs that use "
                              "them and delete them yourself."},
  {UninstallFailDamagedKey, "The uninstall log %s is damaged: nothing in it can be trusted, so nothing of %0 was removed."},
  {UninstallEndDamagedKey, "%0 was removed as far as its uninstall log names it, but the log was damaged (%s): parts of "
                           "%0 that it no longer names may still be there."},
  {UninstallEndInterruptedKey, "%0 was removed as far as its uninstall log names it, but the installation that wrote "
                               "the log did not finish (%s): parts of %0 that it does not name may still be there."},
  {UninstallBusySetupKey, "The setup program of %0 is running. Wait until it has ended, then remove %0 again."},
  {UninstallBusyRemovalKey, "%0 is being removed already."},
};

/// The stringtable text of `key` as a wide text, or the built-in one when no table holds it.
CStringW LookUp(const char *key)
{
  const char *builtIn = BuiltInUninstallText(key);
  // The built-in text is used only when the table lacks the key and a built-in one exists; a key
  // absent from both still goes through LocalizeString, so its missing-string text is shown.
  return Utf8ToWide(!HasUninstallText(key) && builtIn ? RString(builtIn) : LocalizeString(key));
}
} // namespace

const char *BuiltInUninstallText(const char *key)
{
  // A linear scan over the 13 entries; the first match wins, and an unknown key falls through to
  // null.
  for (const auto &text : BuiltInTexts)
    if (std::strcmp(text.key, key) == 0) return text.text;
  return nullptr;
}

// Compared as whole strings, so only a text equal to MissingStringText counts as absent; an empty
// translation still counts as present.
bool HasUninstallText(const char *key) { return std::string(LocalizeString(key).Data()) != MissingStringText; }

CStringW FillUninstallText(const wchar_t *text, const wchar_t *appName, const wchar_t *argument)
{
  CStringW out;
  // A null text gives an empty result.
  if (!text) return out;
  for (const wchar_t *p = text; *p; ++p)
  {
    // p[1] is read only after p[0] is '%', so it is at worst the terminating NUL, never past it.
    if (p[0] == L'%' && p[1] == L'0')
    {
      out += appName;
      // Skips the '0' too, so the loop's ++p moves past the pair and the inserted name is never
      // scanned for "%".
      ++p;
    }
    else if (argument && p[0] == L'%' && p[1] == L's')
    {
      out += argument;
      ++p;
    }
    else if (argument && p[0] == L'%' && p[1] == L'%')
    {
      out += L'%';
      ++p;
    }
    else
      out += *p;
  }
  // Example: "%0: 50%% (%s)" with app "X" and argument "a" gives "X: 50% (a)"; with a null
  // argument it gives "X: 50%% (%s)".
  return out;
}

CStringW GetUninstallMessage(const char *key, const wchar_t *appName)
{
  // A null argument leaves "%s" and "%%" as written; the result is cut to MaxMessageLength (255).
  return LimitLength(FillUninstallText(LookUp(key), appName, nullptr), MaxMessageLength);
}

CStringW FormatUninstallMessage(const char *key, const wchar_t *appName, const wchar_t *argument, int maxLength)
{
  // A null argument becomes empty, so the text is still a format: "%s" vanishes and "%%" becomes
  // "%".
  return LimitLength(FillUninstallText(LookUp(key), appName, argument ? argument : L""), maxLength);
}

