// The case folding of path keys on Windows: the system's invariant upper case, which folds the
// letters of every script as the file systems do (the C library's folds ASCII letters only).
#include <windows.h>

#include "Setup/Common/pathIdentity.hpp"

std::wstring FoldPathCase(std::wstring text)
{
  if (text.empty()) return text;
  int length = static_cast<int>(text.size());
  std::wstring folded(text.size(), L'\0');
  // Upper case keeps the length: one UTF-16 unit for one.
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), length, &folded[0], length) != length) return text;
  return folded;
}
