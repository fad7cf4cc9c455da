// Localize and ExpandMacros.
#include "Setup/Setup/Texts/localize.hpp"

#include <vector>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Texts/builtInTexts.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
bool IsKeyChar(wchar_t c)
{
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
}

/// The text that one "$KEY" replacement inserted, while the scan is inside it.
struct Expansion
{
  size_t end;       ///< position just behind the inserted text
  std::wstring key; ///< the key whose text it is
};

/// After the chars [pos, oldEnd) were replaced by `length` chars: moves the ends of the
/// expansions that enclose the place. An expansion that ended inside the replaced chars (a key
/// that ran past its end) now ends with the inserted text.
void ShiftExpansions(std::vector<Expansion> &open, size_t pos, size_t oldEnd, size_t length)
{
  for (Expansion &e : open)
    e.end = e.end >= oldEnd ? e.end - (oldEnd - pos) + length : pos + length;
}
} // namespace

std::string DecodeEscapes(const char *text)
{
  std::string out;
  for (const char *p = text; *p; ++p)
  {
    if (p[0] != '\\' || p[1] == 0)
    {
      out += *p;
      continue;
    }
    switch (p[1])
    {
    case '"': case '\'': case '\\': out += p[1]; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    default: out += '\\'; continue; // the next char is copied on its own
    }
    ++p;
  }
  return out;
}

CStringW Localize(const wchar_t *key)
{
  RString narrowKey = WideToAnsi(key);
  // A key the tables lack takes the program's own English text, when it has one.
  if (FindLocalizedString(narrowKey).IsEmpty())
    if (const wchar_t *english = BuiltInEnglishText(narrowKey)) return english;
  RString text = LocalizeString(narrowKey);
  if (text.IsEmpty()) return CStringW(key) + L" ... not localized!";
  std::string decoded = DecodeEscapes(text);
  return Utf8ToWide(decoded.data(), static_cast<int>(decoded.size()));
}

bool ExpandMacros(CStringW &text, bool expandProductName)
{
  std::wstring work = text.Str();
  std::vector<Expansion> open; // innermost last; each lies inside the ones before it
  int replacements = 0;
  bool changed = false;
  for (size_t pos = work.find_first_of(L"%$"); pos != std::wstring::npos && pos + 1 < work.size();)
  {
    while (!open.empty() && open.back().end <= pos) open.pop_back();
    if (work[pos] == L'%')
    {
      if (work[pos + 1] != L'0' || !expandProductName)
      {
        pos = work.find_first_of(L"%$", pos + 1);
        continue;
      }
      const std::wstring &name = GProductName.Str();
      work.replace(pos, 2, name);
      ShiftExpansions(open, pos, pos + 2, name.size());
      changed = true;
      pos = work.find_first_of(L"%$", pos + name.size());
      continue;
    }
    size_t keyEnd = pos + 1;
    while (keyEnd < work.size() && IsKeyChar(work[keyEnd])) ++keyEnd;
    std::wstring key = work.substr(pos + 1, keyEnd - pos - 1);
    bool cycle = false;
    for (const Expansion &e : open) cycle = cycle || e.key == key;
    if (cycle || replacements >= MaxMacroReplacements)
    {
      pos = work.find_first_of(L"%$", pos + 1);
      continue;
    }
    const std::wstring value = Localize(key.c_str()).Str();
    work.replace(pos, keyEnd - pos, value);
    ShiftExpansions(open, pos, keyEnd, value.size());
    open.push_back(Expansion{pos + value.size(), key});
    ++replacements;
    changed = true;
    pos = work.find_first_of(L"%$", pos);
  }
  if (changed) text = CStringW(work);
  return changed;
}
