// CDialog: modal dialogs made from dialog templates, with data exchange between controls and members.
#pragma once

#include <windows.h>

#include "Setup/WinApp/cStringW.hpp"

class CDialog;

/// One transfer between a dialog's controls and the members they show. With `save` false the
/// members are written into the controls; with `save` true the controls are read into the
/// members and checked. The first failed check stops the transfer (Failed), and the failing
/// control gets the focus.
class CDataExchange
{
public:
  CDataExchange(HWND dialog, bool save) : _dialog(dialog), _save(save) {}

  /// True when the controls are read into the members.
  bool IsSaving() const { return _save; }
  /// True after a failed check; later exchanges of the same transfer do nothing.
  bool Failed() const { return _failed; }

  /// Text of control `id` (edit, static, button) and `value`.
  void Text(int id, CStringW &value);
  /// Like Text, limited to `maxChars`: writing sets the edit's limit; reading a longer text
  /// fails the transfer.
  void Text(int id, CStringW &value, int maxChars);
  /// Check box `id` and `value`: 0 clear, 1 checked, 2 indeterminate.
  void Check(int id, int &value);
  /// Radio group starting with button `firstId` (the group runs to the next control with
  /// WS_GROUP) and `value`: the index of the checked button in the group, -1 for none.
  void Radio(int firstId, int &value);
  /// Marks the transfer failed at control `id` and gives it the focus.
  void Fail(int id);

private:
  HWND Control(int id) const { return GetDlgItem(_dialog, id); }

  HWND _dialog;         ///< the dialog whose controls are exchanged
  bool _save;           ///< direction: true reads the controls
  bool _failed = false; ///< a check failed; the rest of the transfer is skipped
};

/// A modal dialog made from a dialog template of the application's resources. A derived class
/// exchanges its members in DoDataExchange and reacts to messages in the virtual handlers; the
/// object must outlive DoModal. Dialog procedures of other kinds (property pages) reach the
/// same handlers through HandleMessage.
class CDialog
{
public:
  /// A dialog of template number `templateId`; `parent` may be null (then the application's
  /// main window is the owner when it has one).
  explicit CDialog(int templateId, HWND parent = nullptr) : _templateId(templateId), _parent(parent) {}
  virtual ~CDialog() = default;
  CDialog(const CDialog &) = delete;
  CDialog &operator=(const CDialog &) = delete;

  /// Shows the dialog and returns when it ends: the value given to EndDialog, or -1 when the
  /// template cannot be made into a window.
  INT_PTR DoModal();
  /// Ends the modal dialog with `result`.
  void EndDialog(INT_PTR result);
  /// Exchanges the members with the controls (see CDataExchange); false when a check failed.
  bool UpdateData(bool save = true);

  /// The dialog's window, null while it is not shown.
  HWND GetHwnd() const { return _hwnd; }
  /// Control `id` of the dialog, null when there is none.
  HWND GetDlgItem(int id) const { return _hwnd ? ::GetDlgItem(_hwnd, id) : nullptr; }
  /// The template number.
  int GetTemplateId() const { return _templateId; }

  /// Routes one message of the dialog's window to the handlers below. Returns true when it was
  /// handled; `result` is then the dialog procedure's value (for WM_INITDIALOG: FALSE when the
  /// handler set the focus itself).
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR &result);
  /// Binds the object to its window (done by the dialog procedure at WM_INITDIALOG).
  void Attach(HWND hwnd) { _hwnd = hwnd; }

protected:
  /// After the controls exist. Default: UpdateData(false); returns true to let the system set
  /// the focus.
  virtual bool OnInitDialog();
  /// The OK command. Default: UpdateData(true), and EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  /// The Cancel command (also the Escape key and the close box). Default: EndDialog(IDCANCEL).
  virtual void OnCancel();
  /// A command from control or menu `id` with notification `code`; true when handled.
  /// Default: IDOK → OnOK, IDCANCEL → OnCancel.
  virtual bool OnCommand(int id, int code, HWND control);
  /// A timer of this window fired.
  virtual void OnTimer(UINT_PTR timerId) {}
  /// The window is being destroyed.
  virtual void OnDestroy() {}
  /// Any other message; true when handled, with the procedure's value in `result`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR &result) { return false; }
  /// Exchanges members with controls (see CDataExchange). Default: nothing.
  virtual void DoDataExchange(CDataExchange &dx) {}
  /// Moves the shown dialog so that its centre is the centre of window `over` (of the screen's
  /// work area when `over` is null, hidden or minimized), kept inside the work area.
  void CenterOn(HWND over);

private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  int _templateId;      ///< dialog template number in the resources
  HWND _parent;         ///< owner given at construction, may be null
  HWND _hwnd = nullptr; ///< the window while the dialog is shown
};
