// Text helpers of the installation script.
#include "Setup/Setup/Formats/scriptText.hpp"

#include <cwctype>

// Answers 3 for a UTF-8 mark and 2 for either UTF-16 mark (FF FE or FE FF), otherwise 0; a text
// shorter than a mark never matches it.
int GetBOMLength(const char *text, int size)
{
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return 3;
  if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) return 2;
  return 0;
}

bool SplitAtColon(const CStringW &text, CStringW &head, CStringW &tail)
{
  // Only the first colon splits: "a:b:c" gives head "a" and tail "b:c".
  int colon = text.Find(L':');
  if (colon < 0) return false;
  // Through copies: `head` or `tail` may be `text` itself.
  CStringW before = text.Left(colon);
  CStringW after = text.Mid(colon + 1);
  head = before;
  tail = after;
  return true;
}

void CutScriptLines(const char *bytes, int size, std::vector<std::string> &lines)
{
  std::string line;
  for (int i = 0; i < size; ++i)
  {
    // Only CR LF ends a line, and a bare LF stays inside it: "a\r\n\r\nb\n" gives "a" and "b\n",
    // since empty lines are dropped and a last line without CR LF is kept.
    if (bytes[i] == '\n' && !line.empty() && line.back() == '\r')
    {
      line.pop_back();
      if (!line.empty()) lines.push_back(line);
      line.clear();
      continue;
    }
    line += bytes[i];
  }
  if (!line.empty()) lines.push_back(line);
}

// An index outside the fields gives an empty string.
CStringW ScriptLine::GetField(int i) const { return i >= 0 && i < FieldCount() ? _fields[i] : CStringW(); }

CStringW ScriptLine::JoinFields(int i) const
{
  CStringW joined;
  for (int k = i < 0 ? 0 : i; k < FieldCount(); ++k)
  {
    // Fields "a", "b", "c" joined from 1 give "b:c", rebuilding what the split at colons parted.
    if (k > i) joined += L':';
    joined += _fields[k];
  }
  return joined;
}

wchar_t ScriptLine::CharAt(int field, int index, bool upper) const
{
  wchar_t c = GetField(field).GetAt(index);
  // With `upper`, the char is folded by towupper in the current C locale.
  return upper ? static_cast<wchar_t>(towupper(c)) : c;
}
