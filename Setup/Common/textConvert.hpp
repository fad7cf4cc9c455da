// Conversions between the setup programs' wide texts and the libraries' narrow ones: the
// narrow-to-wide direction is the base library's (Utf8ToWide, AnsiToWide), the wide-to-narrow
// one gives the libraries' RString.
#pragma once

#include "Es/Strings/codePage.hpp"
#include "Es/Strings/rString.hpp"

/// The wide text in UTF-8; null gives the empty text.
RString WideToUtf8(const wchar_t *text);
/// The wide text in the ANSI code page (chars it lacks become '?'); null gives the empty text.
RString WideToAnsi(const wchar_t *text);
