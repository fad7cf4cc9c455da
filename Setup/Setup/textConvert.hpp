// Conversions between the setup program's wide texts and the libraries' narrow ones.
#pragma once

#include "Es/Strings/rString.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// `size` bytes of UTF-8 (code page 65001) as a wide text; -1 takes `text` up to its zero.
/// Invalid sequences become U+FFFD. Null or empty gives the empty text.
CStringW Utf8ToWide(const char *text, int size = -1);
/// The terminated `text` of the ANSI code page as a wide text; null gives the empty text.
CStringW AnsiToWide(const char *text);
/// The wide text in UTF-8.
RString WideToUtf8(const wchar_t *text);
/// The wide text in the ANSI code page (chars it lacks become '?').
RString WideToAnsi(const wchar_t *text);
