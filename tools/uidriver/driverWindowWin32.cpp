// Reading dialog windows of other processes and pressing their buttons.
#include "tools/uidriver/driverWindow.hpp"

#include <cstdio>
#include <cwctype>

#include "tools/uidriver/driverOptions.hpp"

namespace
{
/// Longest wait for another process's window to answer a message.
constexpr UINT AnswerTimeoutMs = 1000;

std::wstring ClassOf(HWND hwnd)
{
  // On failure the zeroed buffer gives an empty class name, which matches no kind and no driven
  // class.
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return name;
}

std::wstring TextOf(HWND hwnd)
{
  // Timed sends with SMTO_ABORTIFHUNG make a hung or slow program give an empty text instead of
  // blocking the driver.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &length))
    return std::wstring();
  // The +1 leaves room for the terminator, which WM_GETTEXT's buffer size counts.
  std::vector<wchar_t> buffer(length + 1);
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
        SMTO_ABORTIFHUNG, AnswerTimeoutMs, &got))
    return std::wstring();
  // The copied count is clamped below the buffer size, so the terminator is never taken into the
  // string.
  return std::wstring(buffer.data(), got < buffer.size() ? got : buffer.size() - 1);
}

bool EqualNoCase(const std::wstring &a, const std::wstring &b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  return true;
}

/// The kind of a "Button" control by its style.
std::wstring ButtonKind(HWND hwnd)
{
  // BS_TYPEMASK keeps only the type bits. Push buttons, default push buttons and any other type
  // fall through to "button".
  switch (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK)
  {
  case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return L"check";
  case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return L"radio";
  case BS_GROUPBOX: return L"group";
  default: return L"button";
  }
}

BOOL CALLBACK CollectControl(HWND hwnd, LPARAM param)
{
  // EnumChildWindows also visits nested children, so controls inside child windows are collected
  // too. Classes other than Static, Edit and Button are skipped below.
  if (!IsWindowVisible(hwnd)) return TRUE;
  std::wstring className = ClassOf(hwnd);
  DriverControl control{hwnd, GetDlgCtrlID(hwnd), L"", L"", IsWindowEnabled(hwnd) != FALSE, false};
  // Bitmap statics are checked before the plain Static case, so they never become "text".
  if (EqualNoCase(className, L"Static") && (GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
  {
    // A picture: its text is the size it is shown at, empty while it shows none.
    control.kind = L"picture";
    DWORD_PTR image = 0;
    SendMessageTimeoutW(hwnd, STM_GETIMAGE, IMAGE_BITMAP, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &image);
    RECT rect = {};
    GetClientRect(hwnd, &rect);
    wchar_t shown[64] = L"";
    // The text is set only when a bitmap handle is returned. The handle in hex makes a swapped
    // bitmap change the window's Signature.
    if (image) swprintf(shown, 64, L"%ldx%ld %llx", rect.right, rect.bottom, static_cast<unsigned long long>(image));
    control.text = shown;
    reinterpret_cast<std::vector<DriverControl> *>(param)->push_back(control);
    return TRUE;
  }
  if (EqualNoCase(className, L"Static"))
    control.kind = L"text";
  else if (EqualNoCase(className, L"Edit"))
    control.kind = L"edit";
  else if (EqualNoCase(className, L"Button"))
  {
    control.kind = ButtonKind(hwnd);
    DWORD_PTR state = 0;
    SendMessageTimeoutW(hwnd, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &state);
    // An indeterminate three-state box counts as not checked.
    control.checked = state == BST_CHECKED;
  }
  else
    return TRUE;
  control.text = TextOf(hwnd);
  // Empty static texts are dropped, while empty edits and buttons are kept.
  if (control.kind == L"text" && control.text.empty()) return TRUE;
  reinterpret_cast<std::vector<DriverControl> *>(param)->push_back(control);
  return TRUE;
}
} // namespace

std::wstring DriverWindow::AllText() const
{
  std::wstring all = caption;
  for (const DriverControl &c : controls) all += L"\n" + c.text;
  return all;
}

std::wstring DriverWindow::Signature() const
{
  std::wstring sig = className + L"\n" + caption;
  for (const DriverControl &c : controls)
    sig += L"\n" + c.kind + std::to_wstring(c.id) + (c.enabled ? L"+" : L"-") + (c.checked ? L"x" : L"") + c.text;
  return sig;
}

DriverWindow ReadDriverWindow(HWND hwnd)
{
  DriverWindow window{hwnd, ClassOf(hwnd), TextOf(hwnd), {}};
  EnumChildWindows(hwnd, CollectControl, reinterpret_cast<LPARAM>(&window.controls));
  return window;
}

const DriverControl *FindButton(const DriverWindow &window, const std::wstring &name)
{
  int id = 0;
  // "#abc" gives id 0, so the name is then compared as a button text.
  if (name.size() > 1 && name[0] == L'#') id = _wtoi(name.c_str() + 1);
  for (const DriverControl &c : window.controls)
  {
    if (c.kind != L"button" && c.kind != L"check" && c.kind != L"radio") continue;
    if (!c.enabled) continue;
    // Only enabled buttons, check boxes and radio buttons are considered, and the first in window
    // order wins.
    if (id ? c.id == id : EqualNoCase(PlainButtonText(c.text), PlainButtonText(name))) return &c;
  }
  return nullptr;
}

const DriverControl *DefaultButton(const DriverWindow &window)
{
  DWORD_PTR answer = 0;
  // DC_HASDEFID in the high word marks the low word as a valid default id. A timed-out send falls
  // to the first enabled push button.
  if (SendMessageTimeoutW(window.hwnd, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &answer) &&
      HIWORD(answer) == DC_HASDEFID)
  {
    for (const DriverControl &c : window.controls)
      if (c.kind == L"button" && c.enabled && c.id == LOWORD(answer)) return &c;
  }
  for (const DriverControl &c : window.controls)
    if (c.kind == L"button" && c.enabled) return &c;
  return nullptr;
}

void PressButton(const DriverControl &button)
{
  // The message is posted, not sent, so a handler that opens a modal box does not hold up the
  // driver.
  if (button.kind == L"button")
    PostMessageW(GetParent(button.hwnd), WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
      reinterpret_cast<LPARAM>(button.hwnd));
  else
    PostMessageW(button.hwnd, BM_CLICK, 0, 0);
}

bool SetControlText(const DriverWindow &window, int id, const std::wstring &text)
{
  for (const DriverControl &c : window.controls)
  {
    // Only the first control with this id is set, whatever its kind.
    if (c.id != id) continue;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(c.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
             SMTO_ABORTIFHUNG, AnswerTimeoutMs, &result) != 0;
  }
  return false;
}
