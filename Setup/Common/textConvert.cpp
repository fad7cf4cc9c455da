// The wide-to-narrow directions, through the base library's code-page conversion.
#include "Setup/Common/textConvert.hpp"

#include "Es/Strings/codePage.hpp"

RString WideToUtf8(const wchar_t *text) { return RString(text ? text : L"", CodePageUtf8); }

RString WideToAnsi(const wchar_t *text) { return RString(text ? text : L"", CodePageAnsi); }
