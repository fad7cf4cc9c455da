// The system's error texts on Windows: FormatMessageW of the system's message table.
#include "Setup/Common/systemErrorText.hpp"

#include <windows.h>

CStringW SystemErrorText(unsigned long code)
{
  wchar_t *text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
    nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  CStringW result = n ? CStringW(text, static_cast<int>(n)) : CStringW();
  if (text) LocalFree(text);
  return result.TrimRight();
}
