// Native stand-in of the code page seam, over the C library's iconv, and a strict UTF-8 decoder.
#include "Es/Strings/codePage.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{
// Code pages without an iconv name of the form "CPnnn".
constexpr unsigned CodePageOem = 1, CodePageMac = 2, CodePageThreadAnsi = 3, CodePageAscii = 20127;

std::string IconvName(unsigned codePage)
{
  switch (codePage)
  {
  case CodePageAnsi: case CodePageOem: case CodePageMac: case CodePageThreadAnsi: case CodePageUtf8:
    return "UTF-8";
  case CodePageAscii:
    return "ASCII";
  default:
    return "CP" + std::to_string(codePage);
  }
}

// Closes the descriptor on every path out of the conversion.
struct IconvHandle
{
  iconv_t cd;
  ~IconvHandle() { if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd); }
};

// Converts the whole text (terminator included) into `out`; answers the bytes produced, or -1
// when `out` is too small or the conversion fails.
long ConvertAll(iconv_t cd, const wchar_t *text, char *out, size_t outSize)
{
  char *in = const_cast<char *>(reinterpret_cast<const char *>(text));
  size_t inLeft = (std::wcslen(text) + 1) * sizeof(wchar_t);
  char *dst = out;
  size_t dstLeft = outSize;
  while (inLeft > 0)
  {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ || dstLeft == 0) return -1;
    *dst++ = '?'; // a char the code page lacks, as the Windows default char
    --dstLeft;
    in += sizeof(wchar_t);
    inLeft -= sizeof(wchar_t);
  }
  return dst - out;
}
} // namespace

int WideToMultiByte(unsigned codePage, const wchar_t *text, char *out, int outSize)
{
  if (!text || outSize < 0) return 0;
  IconvHandle handle{iconv_open(IconvName(codePage).c_str(), "WCHAR_T")};
  if (handle.cd == reinterpret_cast<iconv_t>(-1)) return 0;
  if (outSize == 0)
  {
    // Up to 4 bytes per char in any code page iconv knows here.
    std::string scratch((std::wcslen(text) + 1) * 4, '\0');
    long needed = ConvertAll(handle.cd, text, &scratch[0], scratch.size());
    return needed < 0 ? 0 : static_cast<int>(needed);
  }
  long written = ConvertAll(handle.cd, text, out, static_cast<size_t>(outSize));
  return written < 0 ? 0 : static_cast<int>(written);
}

std::wstring Utf8ToWide(const char *text, int size)
{
  constexpr wchar_t replacement = 0xFFFD;
  if (!text) return std::wstring();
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
      out += replacement;
      ++i;
      continue;
    }
    unsigned code = extra == 0 ? c : c & (0x3F >> extra);
    int k = 1;
    for (; k <= extra && (p[i + k] & 0xC0) == 0x80; ++k) code = (code << 6) | (p[i + k] & 0x3F);
    if (k <= extra || code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
      out += replacement;
      i += k;
      continue;
    }
    out += static_cast<wchar_t>(code);
    i += k;
  }
  return out;
}

std::wstring AnsiToWide(const char *text) { return Utf8ToWide(text); }
