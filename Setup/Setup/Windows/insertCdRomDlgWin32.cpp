// The insert-disc dialog.
#include "Setup/Setup/Windows/insertCdRomDlg.hpp"

#include "Setup/Setup/Texts/dialogTexts.hpp"
#include "Setup/Setup/Windows/setupPlatformSteps.hpp"
#include "Setup/Setup/Copy/sourceDisc.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"

namespace
{
/// The search timer and its period.
constexpr UINT_PTR SearchTimer = 1;
constexpr UINT SearchPeriodMs = 2000;

BOOL CALLBACK TakeFirstVisible(HWND window, LPARAM found)
{
  if (!IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND *>(found) = window;
  return FALSE;
}

/// The window the copy runs under: the wizard (the active window of this thread, else its
/// first visible one); null in a silent installation.
HWND CopyingWindow()
{
  HWND window = GetActiveWindow();
  if (!window) EnumThreadWindows(GetCurrentThreadId(), TakeFirstVisible, reinterpret_cast<LPARAM>(&window));
  return window;
}
} // namespace

CInsertCdRomDlg::CInsertCdRomDlg(CSetupObject &setup, const CCdRom &disc, const CStringW &setupFolder,
  CStringW &root, HWND parent, HWND centerOn)
  : CDialog(InsertCdRomTemplate, parent), _setup(setup), _disc(disc), _setupFolder(setupFolder), _root(root),
    _centerOn(centerOn ? centerOn : parent)
{
}

bool CInsertCdRomDlg::OnInitDialog()
{
  CDialog::OnInitDialog();
  _timer = SetTimer(GetHwnd(), SearchTimer, SearchPeriodMs, nullptr);
  LocalizeDialog(_setup, GetHwnd());
  HWND prompt = GetDlgItem(InsertCdRomPromptId);
  int length = GetWindowTextLengthW(prompt);
  CStringW text;
  text.ReleaseBuffer(GetWindowTextW(prompt, text.GetBuffer(length + 1), length + 1));
  SetWindowTextFromString(prompt, FormatWithTexts(L"%s \"%s\".", {text, _disc._label}));
  // The dialog has no owner: its template would put it at the screen's corner.
  CenterOn(_centerOn);
  return true;
}

void CInsertCdRomDlg::OnTimer(UINT_PTR)
{
  if (FindSourceDisc(_setup._platform, _disc, _root, _setupFolder)) EndDialog(IDOK);
}

void CInsertCdRomDlg::OnDestroy()
{
  if (_timer) KillTimer(GetHwnd(), _timer);
  _timer = 0;
}

int Win32RunInsertDiscDialog(CSetupObject &setup, const CCdRom &disc, CStringW &root)
{
  // A silent installation waits for no one: a disc that is not there fails it.
  if (setup._silent)
  {
    FrameLogError("Silent installation, no box: the disc \"%s\" is in no drive", WideToUtf8(disc._label).Data());
    return IdAbort;
  }
  CInsertCdRomDlg dialog(setup, disc, setup._setupFolder, root, nullptr, CopyingWindow());
  return static_cast<int>(dialog.DoModal());
}
