// Conversion between wide text and a code page: the platform seam under RString's conversion,
// and the narrow-to-wide direction that the setup programs use.
#pragma once

#include <string>

/// Code page numbers as Windows names them.
enum : unsigned
{
  CodePageAnsi = 0,     ///< the system's ANSI code page (CP_ACP)
  CodePageUtf8 = 65001, ///< UTF-8 (CP_UTF8)
};

/// Converts the terminated wide `text` (terminator included) into code page `codePage`, as
/// WideCharToMultiByte without flags does: with `outSize` 0 answers the bytes needed, else writes
/// at most `outSize` bytes to `out` and answers the bytes written. 0 on failure (null text,
/// unknown code page, buffer too small). Chars the code page lacks become '?'.
/// Windows calls WideCharToMultiByte; the native stand-in uses iconv, with UTF-8 for the ANSI
/// code page.
int WideToMultiByte(unsigned codePage, const wchar_t *text, char *out, int outSize);

/// `size` bytes of UTF-8 (code page 65001) as a wide text; -1 takes `text` up to its zero.
/// Invalid sequences become U+FFFD. Null or empty gives the empty text.
/// Windows calls MultiByteToWideChar; the native body is a strict decoder (wchar_t holds a code
/// point).
std::wstring Utf8ToWide(const char *text, int size = -1);
/// The terminated `text` of the ANSI code page as a wide text; null gives the empty text. The
/// native ANSI code page is UTF-8, as in WideToMultiByte.
std::wstring AnsiToWide(const char *text);
