// UTF-8 to wide text through the system's conversion.
#include "Setup/Setup/textConvert.hpp"

#include <windows.h>

CStringW Utf8ToWide(const char *text, int size)
{
  if (!text || size == 0) return CStringW();
  if (size < 0) size = static_cast<int>(strlen(text));
  if (size == 0) return CStringW();
  int n = MultiByteToWideChar(CP_UTF8, 0, text, size, nullptr, 0);
  if (n <= 0) return CStringW();
  CStringW out;
  MultiByteToWideChar(CP_UTF8, 0, text, size, out.GetBuffer(n), n);
  out.ReleaseBuffer(n);
  return out;
}
