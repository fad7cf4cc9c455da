// Comparing texts with ASCII letters folded: 'A' to 'Z' count as 'a' to 'z', every other byte
// (also the letters of other code pages) stands for itself.
//
// Names, keys and file extensions compare this way throughout the libraries and programs, the
// same in every locale; bytes compare as unsigned values.
#pragma once

#include <cstddef>
#include <cstring>

/// 'A' to 'Z' become 'a' to 'z', all else unchanged.
inline char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// Compares as strcmp does, after folding: < 0, 0 or > 0 (the difference of the first folded
/// bytes that differ, as unsigned values).
inline int AsciiCompareNoCase(const char *a, const char *b)
{
  for (;; ++a, ++b)
  {
    int ca = static_cast<unsigned char>(AsciiToLower(*a)), cb = static_cast<unsigned char>(AsciiToLower(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

/// True when the texts are equal after folding.
inline bool AsciiEqualsNoCase(const char *a, const char *b) { return AsciiCompareNoCase(a, b) == 0; }

/// True when the first `count` chars of the two texts are equal after folding; a text that
/// ends earlier must end at the same place in both.
inline bool AsciiEqualsNoCase(const char *a, const char *b, size_t count)
{
  for (size_t i = 0; i < count; ++i)
  {
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

/// True when `text` begins with `prefix` after folding (always for an empty prefix).
inline bool AsciiStartsWithNoCase(const char *text, const char *prefix)
{
  return AsciiEqualsNoCase(text, prefix, std::strlen(prefix));
}

/// True when `text` ends with `suffix` after folding (always for an empty suffix).
inline bool AsciiEndsWithNoCase(const char *text, const char *suffix)
{
  size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
  return length >= suffixLength && AsciiEqualsNoCase(text + length - suffixLength, suffix);
}
