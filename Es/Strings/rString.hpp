// RString and RStringW: narrow and wide strings that share one reference-counted text block.
#pragma once

#include <type_traits>

#include "Es/Containers/compactBuf.hpp"
#include "Es/Strings/strCopy.hpp"

/// The text of a null RString: one zero byte, static, never freed.
extern const char RStringEmptyText[1];
/// The text of a null RStringW: one zero wide char, static, never freed.
extern const wchar_t RStringWEmptyText[1];

/// A string that is one pointer to a shared CompactBuf block, or null for the empty string.
/// Copies share the block (atomic count); writers copy the block first while others hold it.
/// Copying, assigning and destroying on several threads is safe as long as no single RStringT
/// object is written by two threads. T is char (RString) or wchar_t (RStringW).
template <class T>
class RStringT
{
public:
  typedef CompactBuf<T> Block;

  /// The empty string (null).
  constexpr RStringT() : _ref(nullptr) {}
  /// A copy of `text`; null for a null or empty text.
  RStringT(const T *text) : _ref(nullptr) { if (text && *text) Attach(CreateData(text)); }
  /// The first `n` chars of `text` and a terminator; null when `text` is empty or `n` is 0.
  /// For a null `text`: an empty writable block of `n` chars (see MutableText).
  RStringT(const T *text, int n);
  /// `a` followed by `b`; null when both are empty (either may be null).
  RStringT(const T *a, const T *b) : _ref(nullptr) { Attach(CreateConcat(a, b)); }
  /// Conversion of wide text into the given code page (RString only): empty when the platform
  /// cannot convert (unknown code page, failure).
  template <class U = T, std::enable_if_t<std::is_same<U, char>::value, int> = 0>
  RStringT(const wchar_t *text, unsigned codePage) : _ref(nullptr) { AssignConverted(text, codePage); }

  /// Shares the block of `src`.
  RStringT(const RStringT &src) : _ref(src._ref) { if (_ref) _ref->AddRef(); }
  /// Takes the block of `src`, leaving it null.
  RStringT(RStringT &&src) noexcept : _ref(src._ref) { src._ref = nullptr; }
  /// Shares the block of `src`; the new block is taken before the old one is let go.
  RStringT &operator=(const RStringT &src) { Attach(src._ref); return *this; }
  RStringT &operator=(RStringT &&src) noexcept
  {
    if (this != &src) { Block *old = _ref; _ref = src._ref; src._ref = nullptr; if (old) old->Release(); }
    return *this;
  }
  ~RStringT() { if (_ref) _ref->Release(); _ref = nullptr; }

  /// Holds `block` (made by the CompactBuf operations): raises its count, lets go of the old.
  void Attach(Block *block)
  {
    if (block) block->AddRef();
    if (_ref) _ref->Release();
    _ref = block;
  }

  /// The text; the empty text for a null string.
  const T *Data() const { return _ref ? _ref->Data() : EmptyText(); }
  operator const T *() const { return Data(); }
  /// Length up to the first zero char; 0 for null.
  int GetLength() const { return _ref ? StrLength(_ref->Data()) : 0; }
  /// True for null or a text whose first char is 0.
  bool IsEmpty() const { return !_ref || _ref->Data()[0] == 0; }
  /// True when no char of the text lies in 'A' to 'Z' (true for the empty string).
  bool IsLowerCase() const { return IsLowerCaseText(Data()); }
  /// Number of holders of the block; 0 for null.
  int GetRefCount() const { return _ref ? _ref->GetRefCount() : 0; }

  /// Replaces a block that others also hold by a private copy of the text (up to its first 0).
  void Unshare() { if (_ref && _ref->GetRefCount() > 1) Attach(CreateData(_ref->Data())); }
  /// Writable chars after Unshare; null for a null string (nothing is allocated).
  T *MutableText() { if (!_ref) return nullptr; Unshare(); return _ref->Data(); }
  /// Replaces the text by a new private block of n + 1 chars with chars 0 and n zero, and returns
  /// its chars for the caller to write up to n of them. For n <= 0 the string becomes null and
  /// null is returned.
  T *PrepareBuffer(int n);

  /// A new block holding `text` with its terminator.
  static Block *CreateData(const T *text) { return Block::CreateCopy(text, StrLength(text) + 1); }
  /// A new block of `n` + 1 chars holding an empty text.
  static Block *AllocData(int n);
  /// A new block holding `a` followed by `b`; null when both are empty.
  static Block *CreateConcat(const T *a, const T *b);
  /// The text of a null string.
  static const T *EmptyText();

private:
  void AssignConverted(const wchar_t *text, unsigned codePage);

  Block *_ref; ///< shared text block, null for the empty string
};

/// Narrow string (ANSI code page).
using RString = RStringT<char>;
/// Wide string (UTF-16 on Windows).
using RStringW = RStringT<wchar_t>;

template <>
inline const char *RStringT<char>::EmptyText() { return RStringEmptyText; }
template <>
inline const wchar_t *RStringT<wchar_t>::EmptyText() { return RStringWEmptyText; }
template <>
void RStringT<char>::AssignConverted(const wchar_t *text, unsigned codePage);

extern template class RStringT<char>;
extern template class RStringT<wchar_t>;

/// The two texts joined.
template <class T>
inline RStringT<T> operator+(const RStringT<T> &a, const RStringT<T> &b) { return RStringT<T>(a.Data(), b.Data()); }
inline RString operator+(const RString &a, const char *b) { return RString(a.Data(), b); }
inline RStringW operator+(const RStringW &a, const wchar_t *b) { return RStringW(a.Data(), b); }

/// Text comparisons (not pointer comparisons).
template <class T>
inline bool operator==(const RStringT<T> &a, const RStringT<T> &b) { return StrCompare(a.Data(), b.Data()) == 0; }
template <class T>
inline bool operator!=(const RStringT<T> &a, const RStringT<T> &b) { return !(a == b); }
inline bool operator==(const RString &a, const char *b) { return StrCompare(a.Data(), b ? b : "") == 0; }
inline bool operator!=(const RString &a, const char *b) { return !(a == b); }
inline bool operator==(const RStringW &a, const wchar_t *b) { return StrCompare(a.Data(), b ? b : L"") == 0; }
inline bool operator!=(const RStringW &a, const wchar_t *b) { return !(a == b); }
