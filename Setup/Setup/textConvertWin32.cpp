// UTF-8 and ANSI text to wide text through the system's conversion.
#include "Setup/Setup/textConvert.hpp"

#include <windows.h>

namespace
{
CStringW MultiByteToWide(unsigned codePage, const char *text, int size)
{
  if (!text || size == 0) return CStringW();
  // With -1 the length comes from strlen, so the terminator is not converted.
  if (size < 0) size = static_cast<int>(strlen(text));
  if (size == 0) return CStringW();
  // This first call has no output buffer and returns how many wide chars are needed. Zero or less
  // means the conversion failed, which gives the empty text.
  int n = MultiByteToWideChar(codePage, 0, text, size, nullptr, 0);
  if (n <= 0) return CStringW();
  CStringW out;
  MultiByteToWideChar(codePage, 0, text, size, out.GetBuffer(n), n);
  out.ReleaseBuffer(n);
  return out;
}
} // namespace

CStringW Utf8ToWide(const char *text, int size) { return MultiByteToWide(CP_UTF8, text, size); }

CStringW AnsiToWide(const char *text) { return MultiByteToWide(CP_ACP, text, -1); }
