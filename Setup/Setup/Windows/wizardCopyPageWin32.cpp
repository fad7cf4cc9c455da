// The wizard's copy page: runs the installation's steps from its timer and shows the copying.
#include "Setup/Setup/Windows/wizardPages.hpp"

#include <commctrl.h>
#include <mmsystem.h>

#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Texts/dialogTexts.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Windows/setupWizardDlg.hpp"
#include "Setup/Setup/Steps/wizardLogic.hpp"

namespace
{
/// Control ids of the copy page.
enum CopyControl
{
  ProgressBar = 1008, SourceLabel = 1009, DestinationLabel = 1010, SlidePicture = 1014, SlideFrame = 1018,
};
/// The step timer. It fires often so that the next file starts soon after the last one ended;
/// each tick runs steps for at most a slice, so that the window answers the user in between.
constexpr UINT_PTR StepTimer = 100;
constexpr UINT StepTimerPeriodMs = 10;
constexpr int StepSliceMs = 50;
/// Longest full destination path shown.
constexpr DWORD MaxShownPath = 260;
/// Shortest time between two writes of the file names: writing them for each of many small
/// files (two window texts and their drawing) would cost more than copying the files.
constexpr DWORD NamesPeriodMs = 40;
} // namespace

bool CWizardPageSetup::OnInitDialog()
{
  CPropertyPage::OnInitDialog();
  SendMessageW(GetDlgItem(ProgressBar), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendMessageW(GetDlgItem(ProgressBar), PBM_SETPOS, 0, 0);
  for (int id : {SourceLabel, DestinationLabel})
  {
    MarkUserText(id);
    SetWindowTextW(GetDlgItem(id), L"");
  }
  if (!_setup._thirdPartyExtracted) _setup.ExtractThirdPartyData();
  CStringW temp = GetInstallerTempFolder(_setup._platform, GProductName);
  for (const CStringW &sound : {temp.IsEmpty() ? CStringW() : temp + L"\\data\\setup.wav", _setup._setupFolder + L"data\\setup.wav"})
  {
    if (sound.IsEmpty() || !_setup._platform.CanOpenForRead(sound)) continue;
    PlaySoundW(sound, nullptr, SND_ASYNC | SND_FILENAME);
    break;
  }
  _setup._step = StepCopyBegin;
  _setup._beforeBox = [this] { ShowCopyState(true); };
  _pictureIndex = 0;
  _timerRunning = SetTimer(GetHwnd(), StepTimer, StepTimerPeriodMs, nullptr) != 0;
  return true;
}

void CWizardPageSetup::OnTimer(UINT_PTR timerId)
{
  // A step's message box dispatches this page's ticks: they wait until the step returns.
  if (timerId != StepTimer || _busy) return;
  _busy = true;
  _pictureChanged = false;
  if (RunCopySlice(_setup, StepSliceMs, [this] { ShowCopyState(false); }))
  {
    _busy = false;
    FinishCopyPage(ID_WIZFINISH);
    return;
  }
  ShowCopyState(true);
  _busy = false;
  GetWizard()->RunPendingCancel();
}

void CWizardPageSetup::ShowCopyState(bool now)
{
  int64_t copied;
  if (_setup._step == StepCopy)
  {
    CopyProgress progress = _setup.Copier().Progress();
    copied = progress.bytes;
    const CStringW &source = progress.source, &destination = progress.destination;
    int percent = CopyProgressPercent(copied, _setup._totalSize);
    if (percent != _percentShown)
    {
      _percentShown = percent;
      SendMessageW(GetDlgItem(ProgressBar), PBM_SETPOS, percent, 0);
    }
    if (now || GetTickCount() - _namesShownAt >= NamesPeriodMs)
    {
      _namesShownAt = GetTickCount();
      CStringW fullDestination;
      DWORD n = GetFullPathNameW(destination, MaxShownPath, fullDestination.GetBuffer(MaxShownPath), nullptr);
      fullDestination.ReleaseBuffer(n > 0 && n < MaxShownPath ? static_cast<int>(n) : 0);
      if (n == 0 || n >= MaxShownPath) fullDestination = destination;
      if (source != _lastSource)
      {
        _lastSource = source;
        SetLabelText(GetDlgItem(SourceLabel), source);
      }
      if (fullDestination != _lastDestination)
      {
        _lastDestination = fullDestination;
        SetLabelText(GetDlgItem(DestinationLabel), fullDestination);
      }
    }
  }
  else
    copied = _setup.Copier().CopiedBytes();
  // At most one picture per tick, however many times the tick shows the state.
  if (_pictureChanged) return;
  CPictureItem *picture = NextSlidePicture(_setup, _pictureIndex, copied);
  if (!picture) return;
  _pictureChanged = true;
  if (!picture->_bitmap) return;
  RECT frame = ControlRect(SlideFrame);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HANDLE scaled = CopyImage(static_cast<HBITMAP>(picture->_bitmap), IMAGE_BITMAP, width, height, LR_COPYDELETEORG);
  if (!scaled) return;
  picture->_bitmap = scaled;
  HWND control = GetDlgItem(SlidePicture);
  SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled));
  MoveWindow(control, frame.left, frame.top, width, height, TRUE);
}

void CWizardPageSetup::FinishCopyPage(INT_PTR result)
{
  if (_timerRunning) KillTimer(GetHwnd(), StepTimer);
  _timerRunning = false;
  _setup._beforeBox = nullptr;
  _setup.Copier().Stop();
  _setup.JoinRunAppThread();
  GetSheet()->EndDialog(result);
}

void CWizardPageSetup::OnDestroy()
{
  PlaySoundW(nullptr, nullptr, 0);
  if (_timerRunning) KillTimer(GetHwnd(), StepTimer);
  _timerRunning = false;
  _setup._beforeBox = nullptr;
  CSetupWizardPage::OnDestroy();
}
