// CDialog bodies: the modal run, the dialog procedure and the message routing.
#include "Setup/WinApp/dialog.hpp"

#include "Setup/WinApp/windowException.hpp"
#include "Setup/WinApp/winApp.hpp"

namespace
{
/// Window property that holds the dialog object of a window.
const wchar_t DialogObjectProperty[] = L"WinApp.CDialog";
} // namespace

INT_PTR CDialog::DoModal()
{
  CWinApp *app = CWinApp::Current();
  // Without an application object, the dialog template is loaded from the program's own module.
  HINSTANCE module = app ? app->GetResourceInstance() : GetModuleHandleW(nullptr);
  HWND owner = _parent ? _parent : (app ? app->GetMainWindow() : nullptr);
  // This object goes in as lParam and reaches DialogProc at WM_INITDIALOG.
  INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(_templateId), owner, DialogProc,
    reinterpret_cast<LPARAM>(this));
  // The window is gone by now, so EndDialog and UpdateData do nothing until the next DoModal.
  _hwnd = nullptr;
  // This throws any exception that DialogProc kept while the dialog was running.
  RethrowWindowException();
  return result;
}

void CDialog::EndDialog(INT_PTR result)
{
  if (_hwnd) ::EndDialog(_hwnd, result);
}

bool CDialog::UpdateData(bool save)
{
  // Returns false while no window is shown, so there are no controls to exchange.
  if (!_hwnd) return false;
  CDataExchange dx(_hwnd, save);
  DoDataExchange(dx);
  return !dx.Failed();
}

bool CDialog::OnInitDialog()
{
  UpdateData(false);
  return true;
}

void CDialog::OnOK()
{
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::CenterOn(HWND over)
{
  RECT area, target, window;
  if (!_hwnd || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || !GetWindowRect(_hwnd, &window)) return;
  if (!over || !IsWindowVisible(over) || IsIconic(over) || !GetWindowRect(over, &target)) target = area;
  LONG width = window.right - window.left, height = window.bottom - window.top;
  // Centres the window on the target. For a target from 0 to 1000 and a width of 400, x is 300.
  LONG x = target.left + (target.right - target.left - width) / 2;
  LONG y = target.top + (target.bottom - target.top - height) / 2;
  // A window dragged partly off the screen does not take the dialog with it.
  x = x + width > area.right ? area.right - width : x;
  y = y + height > area.bottom ? area.bottom - height : y;
  // The left and top are clamped last, so a dialog larger than the work area lines up with its
  // top-left corner.
  x = x < area.left ? area.left : x;
  y = y < area.top ? area.top : y;
  SetWindowPos(_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CDialog::OnCommand(int id, int code, HWND control)
{
  if (id == IDOK) { OnOK(); return true; }
  if (id == IDCANCEL) { OnCancel(); return true; }
  return false;
}

bool CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR &result)
{
  switch (message)
  {
  case WM_INITDIALOG:
    // TRUE lets the system set the focus; FALSE means the handler has already set it.
    result = OnInitDialog() ? TRUE : FALSE;
    return true;
  case WM_COMMAND:
    result = 0;
    // The command id is in the low word and the notification code in the high word.
    return OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
  case WM_TIMER:
    OnTimer(static_cast<UINT_PTR>(wParam));
    result = 0;
    return true;
  case WM_DESTROY:
    OnDestroy();
    result = 0;
    return true;
  default:
    return OnMessage(message, wParam, lParam, result);
  }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  CDialog *dialog;
  // The object pointer arrives only with WM_INITDIALOG. It is kept as a window property so that
  // later messages can find it.
  if (message == WM_INITDIALOG)
  {
    dialog = reinterpret_cast<CDialog *>(lParam);
    SetPropW(hwnd, DialogObjectProperty, dialog);
    dialog->Attach(hwnd);
  }
  else
    dialog = static_cast<CDialog *>(GetPropW(hwnd, DialogObjectProperty));
  // Messages that arrive before WM_INITDIALOG find no property and go to the default handling.
  if (!dialog) return FALSE;
  INT_PTR result = 0;
  bool handled = false;
  try
  {
    handled = dialog->HandleMessage(message, wParam, lParam, result);
  }
  catch (...)
  {
    // DoModal rethrows it once the dialog has ended.
    KeepWindowException();
    ::EndDialog(hwnd, -1);
  }
  // WM_NCDESTROY is the window's last message, so the property is removed only after it has been
  // handled.
  if (message == WM_NCDESTROY) RemovePropW(hwnd, DialogObjectProperty);
  // Unhandled messages return FALSE so that the system's dialog handling takes over.
  return handled ? result : FALSE;
}
