// The uninstall program's texts: stringtable lookup, "%0" and argument filling.
#include "Setup/UnInstall/uninstallMessages.hpp"

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"

namespace
{
/// The stringtable text of `key` as a wide text.
CStringW LookUp(const char *key) { return Utf8ToWide(LocalizeString(key)); }
} // namespace

CStringW FillUninstallText(const wchar_t *text, const wchar_t *appName, const wchar_t *argument)
{
  CStringW out;
  if (!text) return out;
  for (const wchar_t *p = text; *p; ++p)
  {
    if (p[0] == L'%' && p[1] == L'0')
    {
      out += appName;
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
  return out;
}

CStringW GetUninstallMessage(const char *key, const wchar_t *appName)
{
  return LimitLength(FillUninstallText(LookUp(key), appName, nullptr), MaxMessageLength);
}

CStringW FormatUninstallMessage(const char *key, const wchar_t *appName, const wchar_t *argument, int maxLength)
{
  return LimitLength(FillUninstallText(LookUp(key), appName, argument ? argument : L""), maxLength);
}

bool IsMissingMessage(const CStringW &text) { return text.Str() == Utf8ToWide(MissingStringText); }
