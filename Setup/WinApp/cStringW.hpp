// CStringW: the wide string of the setup programs, a small value type over std::wstring.
#pragma once

#include <string>
#include <vector>

/// A wide text with the operations the setup programs use. Positions and counts are in wide
/// chars; an out-of-range position or count is clamped, never an error. The text may not hold
/// zero chars (everything up to the first zero is the text when one is written via GetBuffer).
class CStringW
{
public:
  /// @name Construction and assignment
  /// @{
  CStringW() = default;
  /// A copy of `text`; empty for null.
  CStringW(const wchar_t *text) : _text(text ? text : L"") {}
  /// The first `n` chars of `text` (fewer when it ends before).
  CStringW(const wchar_t *text, int n);
  /// `count` copies of `c`.
  CStringW(wchar_t c, int count) : _text(count > 0 ? count : 0, c) {}
  /// Takes `text` over (implicit, so the base library's std::wstring results convert).
  CStringW(std::wstring text) : _text(std::move(text)) {}
  CStringW &operator=(const wchar_t *text) { _text = text ? text : L""; return *this; }
  /// @}

  /// @name Access
  /// @{
  int GetLength() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }
  /// Makes the text empty.
  void Empty() { _text.clear(); }
  /// The terminated text, valid until the string changes.
  const wchar_t *GetString() const { return _text.c_str(); }
  operator const wchar_t *() const { return _text.c_str(); }
  /// The char at `index`, 0 when it lies outside the text.
  wchar_t GetAt(int index) const { return index >= 0 && index < GetLength() ? _text[index] : 0; }
  /// Replaces the char at `index`; nothing when it lies outside the text.
  void SetAt(int index, wchar_t c) { if (index >= 0 && index < GetLength()) _text[index] = c; }
  /// The text as a standard string.
  const std::wstring &Str() const { return _text; }
  /// @}

  /// @name Appending
  /// @{
  CStringW &operator+=(const CStringW &text) { _text += text._text; return *this; }
  CStringW &operator+=(const wchar_t *text) { if (text) _text += text; return *this; }
  CStringW &operator+=(wchar_t c) { _text += c; return *this; }
  /// @}

  /// @name Comparison
  /// @{
  /// < 0, 0 or > 0 by char values.
  int Compare(const wchar_t *text) const { return _text.compare(text ? text : L""); }
  /// As Compare, with the letters of both texts upper-cased first (towupper).
  int CompareNoCase(const wchar_t *text) const;
  /// @}

  /// @name Searching (results are positions, -1 when not found)
  /// @{
  /// First `c` at or after `start`.
  int Find(wchar_t c, int start = 0) const;
  /// First occurrence of `sub` at or after `start`; an empty `sub` is found at `start`.
  int Find(const wchar_t *sub, int start = 0) const;
  /// Last `c`.
  int ReverseFind(wchar_t c) const;
  /// First char that is one of `chars`.
  int FindOneOf(const wchar_t *chars) const;
  /// @}

  /// @name Parts (counts beyond the text give the rest of it)
  /// @{
  CStringW Left(int count) const;
  CStringW Mid(int first) const;
  CStringW Mid(int first, int count) const;
  CStringW Right(int count) const;
  /// @}

  /// @name Changing in place
  /// @{
  /// Replaces every occurrence of `from` (not empty) by `to`, scanning on after each inserted
  /// text (so `to` is never searched again); returns the number of replacements.
  int Replace(const wchar_t *from, const wchar_t *to);
  /// Replaces every char `from` by `to`; returns the number of replacements.
  int Replace(wchar_t from, wchar_t to);
  /// Inserts `text` before `index` (clamped to the text); returns the new length.
  int Insert(int index, const wchar_t *text);
  /// Removes `count` chars from `index`; returns the new length.
  int Delete(int index, int count = 1);
  /// Upper-cases / lower-cases every char (towupper / towlower).
  CStringW &MakeUpper();
  CStringW &MakeLower();
  /// Removes white space (iswspace) at the start, the end or both.
  CStringW &TrimLeft();
  CStringW &TrimRight();
  CStringW &Trim() { TrimRight(); return TrimLeft(); }
  /// @}

  /// @name Buffer access for C interfaces
  /// @{
  /// Room for at least `minLength` chars and a terminator, holding the current text; write up
  /// to `minLength` chars, then call ReleaseBuffer. The pointer is valid until the next change.
  wchar_t *GetBuffer(int minLength);
  /// Ends a GetBuffer: the text becomes the first `length` chars, or (for -1) everything up to
  /// the first zero char.
  void ReleaseBuffer(int length = -1);
  /// @}

private:
  std::wstring _text;
};

/// @name Joining and comparing
/// @{
inline CStringW operator+(const CStringW &a, const CStringW &b) { CStringW r(a); r += b; return r; }
inline CStringW operator+(const CStringW &a, const wchar_t *b) { CStringW r(a); r += b; return r; }
inline CStringW operator+(const wchar_t *a, const CStringW &b) { CStringW r(a); r += b; return r; }
inline CStringW operator+(const CStringW &a, wchar_t b) { CStringW r(a); r += b; return r; }
inline bool operator==(const CStringW &a, const CStringW &b) { return a.Str() == b.Str(); }
inline bool operator==(const CStringW &a, const wchar_t *b) { return a.Compare(b) == 0; }
inline bool operator==(const wchar_t *a, const CStringW &b) { return b.Compare(a) == 0; }
inline bool operator!=(const CStringW &a, const CStringW &b) { return !(a == b); }
inline bool operator!=(const wchar_t *a, const CStringW &b) { return !(b == a); }
inline bool operator!=(const CStringW &a, const wchar_t *b) { return !(a == b); }
inline bool operator<(const CStringW &a, const CStringW &b) { return a.Str() < b.Str(); }
/// @}

/// An array of wide strings, in order.
typedef std::vector<CStringW> CStringWArray;
