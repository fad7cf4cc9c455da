// Windows body of the code page seam, both directions.
#include "Es/Strings/codePage.hpp"

#include <windows.h>

int WideToMultiByte(unsigned codePage, const wchar_t *text, char *out, int outSize)
{
  // Null text answers 0 without calling the platform.
  if (!text) return 0;
  // Length -1 counts the terminator in the result; outSize 0 makes the call answer the bytes
  // needed without writing.
  return WideCharToMultiByte(codePage, 0, text, -1, out, outSize, nullptr, nullptr);
}

namespace
{
std::wstring MultiByteToWide(unsigned codePage, const char *text, int size)
{
  if (!text || size == 0) return std::wstring();
  // -1 becomes strlen, which excludes the zero, so "ab" yields two wide chars and no stored
  // terminator.
  if (size < 0) size = static_cast<int>(strlen(text));
  if (size == 0) return std::wstring();
  // The call without a buffer sizes the result; 0 means failure and gives the empty text.
  int n = MultiByteToWideChar(codePage, 0, text, size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text, size, &out[0], n);
  return out;
}
} // namespace

std::wstring Utf8ToWide(const char *text, int size) { return MultiByteToWide(CP_UTF8, text, size); }

std::wstring AnsiToWide(const char *text) { return MultiByteToWide(CP_ACP, text, -1); }
