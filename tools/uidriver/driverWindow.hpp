// What uidriver reads from one dialog window and how it presses its buttons (Windows only).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

/// One visible control of a dialog.
struct DriverControl
{
  HWND hwnd;          ///< the control
  int id;             ///< its control id
  std::wstring kind;  ///< "text" (static), "picture" (bitmap static), "edit", "button", "check", "radio", "group"
  std::wstring text;  ///< its text; for a picture the size it is shown at and its bitmap ("300x80 1f0a"), empty when it shows none
  bool enabled;       ///< it takes input
  bool checked;       ///< check box or radio button that is checked
};

/// A dialog window as the transcript shows it.
struct DriverWindow
{
  HWND hwnd;                            ///< the top-level window
  std::wstring className;               ///< its class
  std::wstring caption;                 ///< its caption
  std::vector<DriverControl> controls;  ///< visible controls, in window order (depth first)

  /// Caption and every control text, for matching rules.
  std::wstring AllText() const;
  /// Everything that decides what the window shows: changes when a page or a text changes.
  std::wstring Signature() const;
};

/// Reads the caption and the visible controls of `hwnd` (texts through WM_GETTEXT, which the
/// system carries across processes; a hung window gives empty texts).
DriverWindow ReadDriverWindow(HWND hwnd);

/// The enabled button of `window` that `name` means ("#ID" or the button's text compared as
/// PlainButtonText ignoring case); null when none.
const DriverControl *FindButton(const DriverWindow &window, const std::wstring &name);

/// The window's default button (DM_GETDEFID), else its first enabled push button; null when it
/// has none.
const DriverControl *DefaultButton(const DriverWindow &window);

/// Clicks `button` the way a user does, without waiting for the program to react: a push
/// button sends its command to its parent; a check box or radio button gets BM_CLICK.
void PressButton(const DriverControl &button);

/// Sets the text of control `id` of the window (WM_SETTEXT, waiting at most a second); false
/// when there is no such control or the window did not answer.
bool SetControlText(const DriverWindow &window, int id, const std::wstring &text);
