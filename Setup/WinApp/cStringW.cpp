// CStringW bodies.
#include "Setup/WinApp/cStringW.hpp"

#include <algorithm>
#include <cwctype>

namespace
{
/// `value` limited to 0..max.
int Clamp(int value, int max) { return value < 0 ? 0 : (value > max ? max : value); }

// Maps npos to -1 and any found position to its int value, so every search below reports "not
// found" the same way.
int Position(std::wstring::size_type pos) { return pos == std::wstring::npos ? -1 : static_cast<int>(pos); }
} // namespace

CStringW::CStringW(const wchar_t *text, int n)
{
  // A null text leaves the string empty, and so does an n of zero or less, because the loop below
  // never runs.
  if (!text) return;
  int length = 0;
  while (length < n && text[length]) ++length;
  // Copies up to n chars and stops early at the first zero, so a text shorter than n is never read
  // past its end.
  _text.assign(text, length);
}

int CStringW::CompareNoCase(const wchar_t *text) const
{
  if (!text) text = L"";
  const wchar_t *a = _text.c_str();
  // Walks both texts char by char; the zero at the end of the shorter one ends the loop. For "AB"
  // against "abc", 0 meets 'C' and the result is -1.
  for (;; ++a, ++text)
  {
    wint_t ca = std::towupper(static_cast<wint_t>(*a));
    wint_t cb = std::towupper(static_cast<wint_t>(*text));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Reached only when both chars are equal, so a zero here means both texts ended together.
    if (ca == 0) return 0;
  }
}

int CStringW::Find(wchar_t c, int start) const
{
  // A start equal to the length gives -1, because no char lies at or after the end.
  if (start < 0 || start >= GetLength()) return -1;
  return Position(_text.find(c, start));
}

int CStringW::Find(const wchar_t *sub, int start) const
{
  // Unlike the char search, a start equal to the length is accepted, so an empty sub is found at
  // the end.
  if (!sub || start < 0 || start > GetLength()) return -1;
  return Position(_text.find(sub, start));
}

int CStringW::ReverseFind(wchar_t c) const { return Position(_text.rfind(c)); }

int CStringW::FindOneOf(const wchar_t *chars) const
{
  return chars && *chars ? Position(_text.find_first_of(chars)) : -1;
}

CStringW CStringW::Left(int count) const { return CStringW(_text.substr(0, Clamp(count, GetLength()))); }

CStringW CStringW::Mid(int first) const { return Mid(first, GetLength()); }

CStringW CStringW::Mid(int first, int count) const
{
  int start = Clamp(first, GetLength());
  // The count is clamped to what remains after start. For "abcdef", Mid(4, 10) gives "ef".
  return CStringW(_text.substr(start, Clamp(count, GetLength() - start)));
}

CStringW CStringW::Right(int count) const
{
  int n = Clamp(count, GetLength());
  // Taking the last n chars: with length 5 and count 9, n is 5 and the whole text is returned.
  return CStringW(_text.substr(GetLength() - n));
}

int CStringW::Replace(const wchar_t *from, const wchar_t *to)
{
  if (!from || !*from) return 0;
  std::wstring replacement = to ? to : L"";
  std::wstring::size_type fromLength = std::char_traits<wchar_t>::length(from);
  int count = 0;
  // Each search resumes after the text just inserted. For "aaaa" with "aa" → "a", this gives
  // "aaa", then "aa", for a count of 2; a `to` that contains `from` cannot loop forever.
  for (std::wstring::size_type pos = _text.find(from); pos != std::wstring::npos;
       pos = _text.find(from, pos + replacement.size()))
  {
    _text.replace(pos, fromLength, replacement);
    ++count;
  }
  return count;
}

int CStringW::Replace(wchar_t from, wchar_t to)
{
  int count = 0;
  for (wchar_t &c : _text)
    if (c == from) { c = to; ++count; }
  return count;
}

int CStringW::Insert(int index, const wchar_t *text)
{
  if (text) _text.insert(Clamp(index, GetLength()), text);
  return GetLength();
}

int CStringW::Delete(int index, int count)
{
  // An index outside the text or a count of zero or less changes nothing; erase cuts a count that
  // runs past the end at the end.
  if (index >= 0 && index < GetLength() && count > 0) _text.erase(index, count);
  return GetLength();
}

CStringW &CStringW::MakeUpper()
{
  for (wchar_t &c : _text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

CStringW &CStringW::MakeLower()
{
  for (wchar_t &c : _text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}

CStringW &CStringW::TrimLeft()
{
  auto first = std::find_if(_text.begin(), _text.end(), [](wchar_t c) { return !std::iswspace(static_cast<wint_t>(c)); });
  _text.erase(_text.begin(), first);
  return *this;
}

CStringW &CStringW::TrimRight()
{
  while (!_text.empty() && std::iswspace(static_cast<wint_t>(_text.back()))) _text.pop_back();
  return *this;
}

wchar_t *CStringW::GetBuffer(int minLength)
{
  // The buffer only ever grows, and new room is filled with zero chars, so a smaller minLength
  // keeps the current text.
  if (minLength > GetLength()) _text.resize(minLength);
  return &_text[0];
}

void CStringW::ReleaseBuffer(int length)
{
  // For -1, find gives npos when there is no zero; the min then keeps the whole text. A given
  // length can only shorten the text.
  if (length < 0)
    _text.resize(std::min(_text.find(L'\0'), _text.size()));
  else
    _text.resize(Clamp(length, GetLength()));
}
