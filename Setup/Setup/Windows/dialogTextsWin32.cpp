// Dialog text expansion and label texts.
#include "Setup/Setup/Texts/dialogTexts.hpp"

#include "Setup/Setup/Texts/localize.hpp"

void LocalizeDialog(CSetupObject &setup, HWND window)
{
  int length = GetWindowTextLengthW(window);
  CStringW text;
  text.ReleaseBuffer(GetWindowTextW(window, text.GetBuffer(length + 1), length + 1));
  if (ExpandMacros(text, true)) SetWindowTextFromString(window, text);
  for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) LocalizeDialog(setup, child);
}

bool SetWindowTextFromString(HWND window, const CStringW &text) { return SetWindowTextW(window, text) != FALSE; }

void SetLabelText(HWND window, const wchar_t *text) { SetWindowTextW(window, CStringW(L" ") + text); }
