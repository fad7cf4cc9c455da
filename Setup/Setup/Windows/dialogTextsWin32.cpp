// Dialog text expansion and label texts.
#include "Setup/Setup/Texts/dialogTexts.hpp"

#include "Setup/Setup/Texts/localize.hpp"

namespace
{
/// Window property of the windows that show the user's data.
const wchar_t UserTextProperty[] = L"Setup.UserText";

// True for a window that MarkUserText tagged or whose class is "Edit" in any case; such a window
// holds the user's data.
bool ShowsUserText(HWND window)
{
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return GetPropW(window, UserTextProperty) != nullptr || _wcsicmp(className, L"Edit") == 0;
}
} // namespace

void MarkUserText(HWND window) { SetPropW(window, UserTextProperty, reinterpret_cast<HANDLE>(1)); }

void LocalizeDialog(CSetupObject &setup, HWND window)
{
  // Returning before the loop also leaves every child of such a window unexpanded.
  if (ShowsUserText(window)) return;
  int length = GetWindowTextLengthW(window);
  CStringW text;
  // Room for length chars plus the terminating null; ReleaseBuffer takes the count actually
  // copied.
  text.ReleaseBuffer(GetWindowTextW(window, text.GetBuffer(length + 1), length + 1));
  if (ExpandMacros(text, true)) SetWindowTextFromString(window, text);
  // Children in Z order, each with its whole subtree, depth first.
  for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) LocalizeDialog(setup, child);
}

bool SetWindowTextFromString(HWND window, const CStringW &text) { return SetWindowTextW(window, text) != FALSE; }

void SetLabelText(HWND window, const wchar_t *text) { SetWindowTextW(window, CStringW(L" ") + text); }
