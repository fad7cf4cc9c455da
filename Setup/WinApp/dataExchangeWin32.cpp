// CDataExchange bodies: texts, check boxes and radio groups.
#include "Setup/WinApp/dialog.hpp"

void CDataExchange::Fail(int id)
{
  _failed = true;
  // The focus goes to the failing control so that the user sees which field was rejected.
  if (HWND control = Control(id)) SetFocus(control);
}

void CDataExchange::Text(int id, CStringW &value)
{
  // Once the transfer has failed, the remaining exchanges do nothing.
  if (_failed) return;
  HWND control = Control(id);
  if (!control) return;
  if (!_save)
  {
    SetWindowTextW(control, value);
    return;
  }
  int length = GetWindowTextLengthW(control);
  // The buffer has length+1 chars to leave room for the terminator.
  int got = GetWindowTextW(control, value.GetBuffer(length + 1), length + 1);
  // Only the chars actually copied are kept; a read that fails returns 0 and leaves the value
  // empty.
  value.ReleaseBuffer(got);
}

void CDataExchange::Text(int id, CStringW &value, int maxChars)
{
  if (_failed) return;
  if (!_save)
  {
    // The limit is set before the text is written.
    if (HWND control = Control(id)) SendMessageW(control, EM_LIMITTEXT, maxChars, 0);
    Text(id, value);
    return;
  }
  // The control is read into a temporary, so the member keeps its old value when the check fails.
  CStringW read;
  Text(id, read);
  if (read.GetLength() > maxChars)
    Fail(id);
  else
    value = read;
}

void CDataExchange::Check(int id, int &value)
{
  if (_failed) return;
  HWND control = Control(id);
  if (!control) return;
  if (_save)
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
  else
    SendMessageW(control, BM_SETCHECK, value, 0);
}

void CDataExchange::Radio(int firstId, int &value)
{
  if (_failed) return;
  HWND control = Control(firstId);
  // The value stays -1 when no button is checked; when several are checked, the last one wins.
  if (_save) value = -1;
  for (int index = 0; control; ++index)
  {
    if (_save)
    {
      if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    }
    else
      SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    control = GetWindow(control, GW_HWNDNEXT);
    // The first button's own WS_GROUP is never tested, because the test comes after the step to
    // the next control.
    if (control && (GetWindowLongW(control, GWL_STYLE) & WS_GROUP)) break;
  }
}
