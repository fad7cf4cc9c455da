// CPropertySheet and CPropertyPage bodies: the pages' dialog procedure, the sheet's subclassed
// window procedure and the modal loop over a modeless sheet.
#include "Setup/WinApp/propertySheet.hpp"

#include "Setup/WinApp/windowException.hpp"
#include "Setup/WinApp/winApp.hpp"

namespace
{
/// Window properties that hold the page object and the sheet object of a window.
const wchar_t PageObjectProperty[] = L"WinApp.CPropertyPage";
// These properties let the static procedures find the C++ object of a window handle.
const wchar_t SheetObjectProperty[] = L"WinApp.CPropertySheet";

/// Sets the dialog procedure's answer to a notification.
void SetNotifyResult(HWND hwnd, LRESULT value) { SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value); }
} // namespace

// A dialog procedure answers WM_NOTIFY through DWLP_MSGRESULT and returns TRUE to say it handled
// the message; the value set there is what the sheet reads.
bool CPropertyPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR &result)
{
  if (message != WM_NOTIFY) return CDialog::HandleMessage(message, wParam, lParam, result);
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  HWND hwnd = GetHwnd();
  switch (header->code)
  {
  // For PSN_SETACTIVE, 0 accepts the page and -1 refuses it. For PSN_KILLACTIVE and
  // PSN_QUERYCANCEL, TRUE keeps the page or refuses the cancel, which is why the booleans are
  // inverted.
  case PSN_SETACTIVE: SetNotifyResult(hwnd, OnSetActive() ? 0 : -1); break;
  case PSN_KILLACTIVE: SetNotifyResult(hwnd, OnKillActive() ? FALSE : TRUE); break;
  // The page's answer is passed on unchanged: 0, -1 or a page's template number.
  case PSN_WIZNEXT: SetNotifyResult(hwnd, OnWizardNext()); break;
  case PSN_WIZBACK: SetNotifyResult(hwnd, OnWizardBack()); break;
  case PSN_QUERYCANCEL: SetNotifyResult(hwnd, OnQueryCancel() ? FALSE : TRUE); break;
  default: return CDialog::HandleMessage(message, wParam, lParam, result);
  }
  result = TRUE;
  return true;
}

// PageProc is called for each page's dialog messages.
INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  CPropertyPage *page;
  if (message == WM_INITDIALOG)
  {
    // For WM_INITDIALOG, lParam is the PROPSHEETPAGEW that DoModal filled, and its own lParam
    // holds the page object.
    page = reinterpret_cast<CPropertyPage *>(reinterpret_cast<const PROPSHEETPAGEW *>(lParam)->lParam);
    SetPropW(hwnd, PageObjectProperty, page);
    page->Attach(hwnd);
  }
  else
    page = static_cast<CPropertyPage *>(GetPropW(hwnd, PageObjectProperty));
  // Messages that arrive before WM_INITDIALOG find no property and get the default handling.
  if (!page) return FALSE;
  INT_PTR result = 0;
  bool handled = false;
  try
  {
    handled = page->HandleMessage(message, wParam, lParam, result);
  }
  catch (...)
  {
    // The sheet's DoModal rethrows it once its loop has ended.
    KeepWindowException();
    // The sheet ends with IDCANCEL, so its loop stops and DoModal can rethrow.
    if (page->_sheet) page->_sheet->EndDialog(IDCANCEL);
  }
  // WM_NCDESTROY is the window's last message, so the page lets go of the handle after handling
  // it.
  if (message == WM_NCDESTROY)
  {
    RemovePropW(hwnd, PageObjectProperty);
    page->Attach(nullptr);
  }
  return handled ? result : FALSE;
}

CPropertySheet::~CPropertySheet()
{
  // _hwnd is still set only when DoModal did not reach its end, for example when OnInitDialog
  // threw.
  if (_hwnd) DestroyWindow(_hwnd);
}

void CPropertySheet::AddPage(CPropertyPage &page)
{
  // Adding the same page twice stores it twice.
  page._sheet = this;
  _pages.push_back(&page);
}

CPropertyPage *CPropertySheet::GetPage(int index) const
{
  return index >= 0 && index < GetPageCount() ? _pages[index] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const
{
  for (int i = 0; i < GetPageCount(); ++i)
    if (_pages[i] == page) return i;
  return -1;
}

int CPropertySheet::GetActiveIndex() const
{
  if (!_hwnd) return -1;
  // The current page is null once the sheet has asked to close. A page's handle stays null until
  // the page is first shown.
  HWND current = PropSheet_GetCurrentPageHwnd(_hwnd);
  for (int i = 0; i < GetPageCount(); ++i)
    if (current && _pages[i]->GetHwnd() == current) return i;
  return -1;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
  // Posted, so the change is applied when the loop dispatches it. Nothing happens while the sheet
  // is not shown.
  if (_hwnd) PostMessageW(_hwnd, PSM_SETWIZBUTTONS, 0, flags);
}

void CPropertySheet::EndDialog(INT_PTR result)
{
  // The loop checks Ended before each GetMessage, so the sheet closes after the current message
  // returns.
  _endCalled = true;
  _result = result;
  // Wakes the loop when nothing else is in the queue.
  if (_hwnd) PostMessageW(_hwnd, WM_NULL, 0, 0);
}

// A modeless sheet reports a null current page once it has closed by itself, through Finish, OK,
// Cancel or the close box.
bool CPropertySheet::Ended() const { return _endCalled || !PropSheet_GetCurrentPageHwnd(_hwnd); }

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }

LRESULT CPropertySheet::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
  return CallWindowProcW(_baseProc, _hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CPropertySheet::SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // SheetProc receives the sheet window's messages after DoModal has subclassed the window.
  CPropertySheet *sheet = static_cast<CPropertySheet *>(GetPropW(hwnd, SheetObjectProperty));
  if (!sheet) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The last button clicked decides the result when the sheet closes without EndDialog.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) sheet->_lastButton = LOWORD(wParam);
  // On WM_NCDESTROY the property is removed and the sheet's own procedure is put back before it
  // runs, so no later message reaches this object.
  if (message == WM_NCDESTROY)
  {
    WNDPROC base = sheet->_baseProc;
    RemovePropW(hwnd, SheetObjectProperty);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    return CallWindowProcW(base, hwnd, message, wParam, lParam);
  }
  try
  {
    return sheet->WindowProc(message, wParam, lParam);
  }
  catch (...)
  {
    KeepWindowException();
    sheet->EndDialog(IDCANCEL);
    return 0;
  }
}

INT_PTR CPropertySheet::DoModal()
{
  // An answer of 1 stands for "no page to show", the only early exit before creation.
  _creationAnswer = 1;
  _creationError = 0;
  if (_pages.empty()) return -1;
  CWinApp *app = CWinApp::Current();
  HINSTANCE module = app ? app->GetResourceInstance() : GetModuleHandleW(nullptr);
  HWND owner = _parent ? _parent : (app ? app->GetMainWindow() : nullptr);

  std::vector<PROPSHEETPAGEW> pages(_pages.size());
  for (size_t i = 0; i < _pages.size(); ++i)
  {
    PROPSHEETPAGEW &p = pages[i];
    p = PROPSHEETPAGEW();
    p.dwSize = sizeof(p);
    p.dwFlags = PSP_DEFAULT;
    p.hInstance = module;
    p.pszTemplate = MAKEINTRESOURCEW(_pages[i]->GetTemplateId());
    p.pfnDlgProc = CPropertyPage::PageProc;
    p.lParam = reinterpret_cast<LPARAM>(_pages[i]);
  }
  PROPSHEETHEADERW header = {};
  header.dwSize = sizeof(header);
  // PSH_MODELESS makes PropertySheetW return the window at once instead of running a loop of its
  // own. PSH_NOAPPLYNOW hides the Apply button.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW | (_wizard ? PSH_WIZARD : 0);
  header.hwndParent = owner;
  header.hInstance = module;
  header.pszCaption = _caption;
  header.nPages = static_cast<UINT>(pages.size());
  header.ppsp = pages.data();

  _endCalled = false;
  _result = IDCANCEL;
  _lastButton = 0;
  // Cleared first so that CreationError reads 0 when the failed call set no error code.
  SetLastError(0);
  INT_PTR created = PropertySheetW(&header);
  if (created == 0 || created == -1)
  {
    _creationAnswer = created;
    _creationError = GetLastError();
    return -1;
  }
  _hwnd = reinterpret_cast<HWND>(created);
  SetPropW(_hwnd, SheetObjectProperty, this);
  // The window is subclassed after creation, so messages sent during creation reach only the
  // sheet's own procedure. OnInitDialog runs after this.
  _baseProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetProc)));
  // The owner is disabled to make the sheet modal, and only when it was enabled, so the exit
  // re-enables only what it disabled.
  bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  OnInitDialog();

  MSG msg;
  while (!Ended())
  {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0)
    {
      // The program is asked to end: leave the sheet, and let the outer loop see WM_QUIT.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    // PropSheet_IsDialogMessage handles the sheet's keyboard navigation, such as Tab and Enter.
    if (!PropSheet_IsDialogMessage(_hwnd, &msg))
    {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // When the sheet closed by itself: Finish gives ID_WIZFINISH (0x3025), OK gives IDOK, and
  // anything else, such as Cancel, the close box, WM_QUIT or a failed GetMessageW, gives IDCANCEL.
  if (!_endCalled) _result = _lastButton == ID_WIZFINISH || _lastButton == IDOK ? _lastButton : IDCANCEL;
  // The owner is enabled again before the sheet is destroyed, so activation can return to it.
  if (disableOwner) EnableWindow(owner, TRUE);
  DestroyWindow(_hwnd);
  _hwnd = nullptr;
  // The kept exception is rethrown only after the window is gone and the owner is restored.
  RethrowWindowException();
  return _result;
}
