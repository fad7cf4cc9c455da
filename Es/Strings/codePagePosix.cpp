// Native stand-in of the code page seam, over the C library's iconv.
#include "Es/Strings/codePage.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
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
