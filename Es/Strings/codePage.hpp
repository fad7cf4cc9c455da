// Conversion of wide text into a code page: the platform seam under RString's conversion.
#pragma once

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
