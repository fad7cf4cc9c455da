// The result dialog.
#include "Setup/Setup/Windows/resultOK.hpp"

#include <algorithm>

#include "Setup/Setup/Texts/dialogTexts.hpp"
#include "Setup/Setup/Steps/setupPostInstall.hpp"

namespace
{
/// Finish actions the dialog can offer.
constexpr int ActionCount = CSetupObject::MaxFinishActions;
/// Ids of the check boxes of actions 0 to 7; 8 and 9 have their own.
constexpr int FirstCheckBoxId = 1023;
constexpr int CheckBoxIdOfAction8 = 1032;
constexpr int CheckBoxIdOfAction9 = 1031;

/// Bottom edge of `control` in the client co-ordinates of `dialog`.
int ClientBottom(HWND dialog, HWND control)
{
  RECT rect;
  GetWindowRect(control, &rect);
  POINT corner = {rect.left, rect.bottom};
  ScreenToClient(dialog, &corner);
  return corner.y;
}
} // namespace

int ResultOKCheckBoxId(int index)
{
  if (index == 8) return CheckBoxIdOfAction8;
  if (index == 9) return CheckBoxIdOfAction9;
  return FirstCheckBoxId + index;
}

bool CResultOK::OnInitDialog()
{
  CDialog::OnInitDialog();
  HWND dialog = GetHwnd();
  for (int i = 0; i < ActionCount; ++i)
  {
    HWND box = GetDlgItem(ResultOKCheckBoxId(i));
    SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EnableWindow(box, FALSE);
    ShowWindow(box, SW_HIDE);
  }
  HWND lastShown = GetDlgItem(ResultOKMessageId);
  int count = std::min(static_cast<int>(_setup->_finishActions.size()), ActionCount);
  for (int i = 0; i < count; ++i)
  {
    const CStringW &line = _setup->_finishActions[i];
    CStringW caption;
    if (!FinishActionCaption(line, caption)) continue;
    HWND box = GetDlgItem(ResultOKCheckBoxId(i));
    if (line.GetAt(FinishTickPosition) == L'+') SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    SetWindowTextFromString(box, caption);
    ShowWindow(box, SW_SHOW);
    EnableWindow(box, TRUE);
    // The boxes stand in action order from top to bottom.
    if (ClientBottom(dialog, box) > ClientBottom(dialog, lastShown)) lastShown = box;
  }
  LocalizeDialog(*_setup, dialog);

  // The button right below the last box, and the dialog right below the button.
  int top = ClientBottom(dialog, lastShown) + ResultOKGap;
  HWND button = GetDlgItem(IDOK);
  RECT buttonRect;
  GetWindowRect(button, &buttonRect);
  POINT corner = {buttonRect.left, buttonRect.top};
  ScreenToClient(dialog, &corner);
  int buttonHeight = buttonRect.bottom - buttonRect.top;
  SetWindowPos(button, nullptr, corner.x, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT window, client;
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  int frame = (window.bottom - window.top) - (client.bottom - client.top);
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, top + buttonHeight + ResultOKGap + frame,
    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void CResultOK::DoDataExchange(CDataExchange &dx)
{
  if (!dx.IsSaving()) return;
  int count = std::min(static_cast<int>(_setup->_finishActions.size()), ActionCount);
  for (int i = 0; i < count; ++i)
  {
    int ticked = 0;
    dx.Check(ResultOKCheckBoxId(i), ticked);
    _setup->_finishActionRun[i] = ticked == BST_CHECKED ? 1 : 0;
  }
}
