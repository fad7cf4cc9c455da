// Windows body of the code page seam.
#include "Es/Strings/codePage.hpp"

#include <windows.h>

int WideToMultiByte(unsigned codePage, const wchar_t *text, char *out, int outSize)
{
  if (!text) return 0;
  return WideCharToMultiByte(codePage, 0, text, -1, out, outSize, nullptr, nullptr);
}
