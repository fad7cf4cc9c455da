// UTF-8 to wide text for the native build: a strict decoder (wchar_t holds a code point).
#include "Setup/Setup/textConvert.hpp"

#include <cstring>

namespace
{
constexpr wchar_t Replacement = 0xFFFD;
}

CStringW Utf8ToWide(const char *text, int size)
{
  if (!text) return CStringW();
  if (size < 0) size = static_cast<int>(std::strlen(text));
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  std::wstring out;
  for (int i = 0; i < size;)
  {
    unsigned c = p[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
    if (extra < 0 || (extra > 0 && i + extra >= size))
    {
      out += Replacement;
      ++i;
      continue;
    }
    unsigned code = extra == 0 ? c : c & (0x3F >> extra);
    int k = 1;
    for (; k <= extra && (p[i + k] & 0xC0) == 0x80; ++k) code = (code << 6) | (p[i + k] & 0x3F);
    if (k <= extra || code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
      out += Replacement;
      i += k;
      continue;
    }
    out += static_cast<wchar_t>(code);
    i += k;
  }
  return CStringW(out);
}

// The native ANSI code page is UTF-8 (as in the base library's conversion).
CStringW AnsiToWide(const char *text) { return Utf8ToWide(text); }
