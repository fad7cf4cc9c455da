// Plain text helpers on char and wide C texts: lengths, compares, bounded copies.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>

/// Length of a text up to its first zero.
inline int StrLength(const char *text) { return static_cast<int>(std::strlen(text)); }
inline int StrLength(const wchar_t *text) { return static_cast<int>(std::wcslen(text)); }

/// Compares two texts char by char as unsigned values: < 0, 0 or > 0.
inline int StrCompare(const char *a, const char *b) { return std::strcmp(a, b); }
inline int StrCompare(const wchar_t *a, const wchar_t *b) { return std::wcscmp(a, b); }

/// Copies `src` with its terminator to `dst`; returns the position behind the copied terminator.
template <class T>
inline T *StrCopyPastEnd(T *dst, const T *src)
{
  while ((*dst++ = *src++) != 0) {}
  return dst;
}

/// Length of a wide text that may be null: 0 for null, else at most `maxLength`.
inline int WideLengthLimited(const wchar_t *text, int maxLength)
{
  if (!text) return 0;
  int n = 0;
  while (n < maxLength && text[n] != 0) ++n;
  return n;
}

/// True when the text holds no char 'A' to 'Z'.
template <class T>
inline bool IsLowerCaseText(const T *text)
{
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') return false;
  return true;
}

/// Copies at most n - 1 chars of `src` into `dst` and terminates it; nothing when n is 0.
inline void StrCopyLimited(char *dst, const char *src, size_t n)
{
  if (n == 0) return;
  size_t i = 0;
  for (; i + 1 < n && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}

/// Appends `src` to the text in `dst`, a buffer of n bytes: finds the terminator within the n
/// bytes and copies at most the remaining count - 1 chars there; nothing when there is none.
inline void StrAppendLimited(char *dst, const char *src, size_t n)
{
  const void *end = std::memchr(dst, 0, n);
  if (!end) return;
  size_t used = static_cast<size_t>(static_cast<const char *>(end) - dst);
  StrCopyLimited(dst + used, src, n - used);
}
