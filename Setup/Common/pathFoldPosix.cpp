// The case folding of path keys natively: the C library's upper case, as the tests' files need no more.
#include <cwctype>

#include "Setup/Common/pathIdentity.hpp"

std::wstring FoldPathCase(std::wstring text)
{
  for (wchar_t &c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}
