// Window texts of the setup program's dialogs: "$KEY" expansion over a window tree, labels.
#pragma once

#include <windows.h>

#include "Setup/WinApp/cStringW.hpp"

class CSetupObject;

/// Expands the "$KEY" texts (and "%0") of `window` and, recursively, of every window below it;
/// a text is set back only when the expansion changed it. Edit controls and windows marked with
/// MarkUserText show the user's data (documents, folders) and are left as they are.
void LocalizeDialog(CSetupObject &setup, HWND window);
/// Marks `window` as showing the user's data, which LocalizeDialog does not expand.
void MarkUserText(HWND window);
/// SetWindowTextW with `text`; false when it failed.
bool SetWindowTextFromString(HWND window, const CStringW &text);
/// The window text becomes one blank followed by `text` (the copy page's labels).
void SetLabelText(HWND window, const wchar_t *text);
