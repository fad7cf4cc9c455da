// CPropertySheet and CPropertyPage: tabbed or wizard-style sheets of dialog pages, run under our
// own modal loop.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "Setup/WinApp/dialog.hpp"

class CPropertySheet;

/// Command ids of a wizard sheet's Back, Next and Finish buttons (and results of DoModal).
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

/// One page of a property sheet, made from a dialog template of the application's resources.
/// Its controls exist from the first time the sheet shows it until the sheet closes. The
/// handlers of CDialog apply (OnInitDialog, OnCommand, OnTimer, OnDestroy, DoDataExchange);
/// the sheet's notifications reach the handlers below.
class CPropertyPage : public CDialog
{
public:
  explicit CPropertyPage(int templateId) : CDialog(templateId) {}

  /// The sheet the page was added to; null before.
  CPropertySheet *GetSheet() const { return _sheet; }

  /// Routes the sheet's notifications (WM_NOTIFY from the sheet) to the handlers below; the
  /// rest as CDialog does.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR &result) override;

protected:
  /// The page becomes the active one. Default: true (accept).
  virtual bool OnSetActive() { return true; }
  /// The page stops being the active one. Default: UpdateData(true); false keeps the page.
  virtual bool OnKillActive() { return UpdateData(true); }
  /// Wizard Next (before the page is left). Returns 0 to go to the next page, -1 to stay, or
  /// the template number of the page to go to. Default: 0.
  virtual LRESULT OnWizardNext() { return 0; }
  /// Wizard Back; as OnWizardNext. Default: 0.
  virtual LRESULT OnWizardBack() { return 0; }
  /// The user asks to cancel; false refuses. Default: true.
  virtual bool OnQueryCancel() { return true; }

private:
  friend class CPropertySheet;
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CPropertySheet *_sheet = nullptr; ///< set by CPropertySheet::AddPage
};

/// A property sheet (PropertySheetW) of pages, optionally in wizard mode (Back, Next, Finish).
/// DoModal creates it modeless and runs its own message loop until the sheet ends, so that a
/// page (for example one driven by a timer) can end the sheet itself with EndDialog. A derived
/// class may handle the sheet's own messages in WindowProc and pass them on with Default.
class CPropertySheet
{
public:
  /// A sheet with `caption` (may be empty) and `parent` as its owner (may be null).
  explicit CPropertySheet(const wchar_t *caption = L"", HWND parent = nullptr) : _caption(caption), _parent(parent) {}
  virtual ~CPropertySheet();
  CPropertySheet(const CPropertySheet &) = delete;
  CPropertySheet &operator=(const CPropertySheet &) = delete;

  /// Appends `page` (not owned; it must outlive the sheet). Only before DoModal.
  void AddPage(CPropertyPage &page);
  /// Number of pages added.
  int GetPageCount() const { return static_cast<int>(_pages.size()); }
  /// The page at `index`; null outside.
  CPropertyPage *GetPage(int index) const;
  /// The index of `page`, -1 when it is not in the sheet.
  int GetPageIndex(const CPropertyPage *page) const;
  /// The index of the active page, -1 while the sheet is not shown.
  int GetActiveIndex() const;

  /// Turns wizard mode on (Back/Next/Finish in place of tabs and OK/Cancel). Before DoModal.
  void SetWizardMode() { _wizard = true; }
  bool IsWizardMode() const { return _wizard; }
  /// Sets the wizard's enabled buttons (PSWIZB_ flags).
  void SetWizardButtons(DWORD flags);

  /// Shows the sheet and returns when it ends: the value given to EndDialog, ID_WIZFINISH
  /// when the sheet finished by itself, IDCANCEL when it was cancelled, -1 when it could not be
  /// created.
  INT_PTR DoModal();
  /// Why the last DoModal returned -1: what the system's sheet creation answered (0 or -1;
  /// 1 when there was no page to show) and its last error code (0 when it gave none).
  INT_PTR CreationAnswer() const { return _creationAnswer; }
  DWORD CreationError() const { return _creationError; }
  /// Ends the sheet with `result` (from any of its handlers; the window goes when the current
  /// message has been handled).
  void EndDialog(INT_PTR result);

  /// The sheet's window, null while it is not shown.
  HWND GetHwnd() const { return _hwnd; }

protected:
  /// After the sheet and its first page exist. Default: nothing.
  virtual void OnInitDialog() {}
  /// Every message of the sheet's window. Default: Default().
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  /// The sheet's own handling of the message being handled.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
  static LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  /// True once the sheet has asked to close (no current page) or EndDialog was called.
  bool Ended() const;

  const wchar_t *_caption;             ///< caption (wizard: each page's own caption shows)
  HWND _parent;                        ///< owner, may be null
  bool _wizard = false;                ///< wizard mode
  std::vector<CPropertyPage *> _pages; ///< pages in order, not owned
  HWND _hwnd = nullptr;                ///< the sheet while it is shown
  WNDPROC _baseProc = nullptr;         ///< the sheet's own window procedure
  bool _endCalled = false;             ///< EndDialog was called
  INT_PTR _result = IDCANCEL;          ///< the result DoModal returns
  int _lastButton = 0;                 ///< last of the sheet's buttons pressed (its command id)
  INT_PTR _creationAnswer = 0;         ///< PropertySheetW's answer when it made no sheet
  DWORD _creationError = 0;            ///< the system's error code then
};
