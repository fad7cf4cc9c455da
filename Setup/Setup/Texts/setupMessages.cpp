// CSetupObject's message boxes and the two standard file messages.
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// The buttons' part of a message box's type.
constexpr unsigned ButtonsMask = 0xF;

/// A box of a silent run: its text goes to the log, and the answer that changes nothing comes
/// at once: No to a question, Abort to an error that offers a retry, OK to anything else.
int AnswerWithoutBox(const CStringW &text, unsigned type)
{
  unsigned icon = type & ~ButtonsMask;
  if (icon == MbIconError || icon == MbIconExclamation)
    FrameLogError("Silent installation, no box: %s", WideToUtf8(text).Data());
  else
    FrameLogText("Silent installation, no box: %s", WideToUtf8(text).Data());
  switch (type & ButtonsMask)
  {
  case MbYesNo: return IdNo;
  case MbAbortRetryIgnore: return IdAbort;
  default: return IdOk;
  }
}
} // namespace

int CSetupObject::ShowMessage(CStringW &text, unsigned type, SetupWindow owner)
{
  text.Replace(L"%0", GProductName);
  AddToRunLog((_silent ? L"Silent installation, no box: " : L"Box: ") + text);
  if (_silent) return AnswerWithoutBox(text, type);
  if (_beforeBox) _beforeBox();
  return _platform.ShowMessageBox(owner, text, type);
}

int CSetupObject::ShowText(CStringW text, unsigned type, SetupWindow owner) { return ShowMessage(text, type, owner); }

void CSetupObject::Warn(const wchar_t *what, const CStringW &detail)
{
  CStringW warning = CStringW(what) + L" " + detail;
  FrameLogError("Not made: %s", WideToUtf8(warning).Data());
  AddToRunLog(L"Not made: " + warning);
  _warnings.push_back(warning);
}

void CSetupObject::AddToRunLog(const CStringW &line)
{
  if (_runLogPath.IsEmpty()) return;
  RString bytes = WideToUtf8(line + L"\r\n");
  // Appends go only to a file that is there (durableFile.hpp): the first line makes it.
  unsigned long error = 0;
  bool written = true;
  if (!_platform.PathExists(_runLogPath))
    written = _platform.WriteWholeFile(_runLogPath, bytes.Data(), bytes.GetLength());
  else
  {
    error = _platform.AppendBytes(_runLogPath, bytes.Data(), bytes.GetLength(), false);
    written = error == 0;
    // Closed again at once: the elevated copy that a setup program without rights waits for
    // writes to the same log.
    _platform.CloseAppendedFile(_runLogPath);
  }
  if (!written)
  {
    if (error) FrameLogError("Cannot write the run log %s (error %lu)", WideToUtf8(_runLogPath).Data(), error);
    else FrameLogError("Cannot make the run log %s", WideToUtf8(_runLogPath).Data());
    _runLogPath.Empty(); // said once; the run goes on without it
  }
}

namespace
{
/// How bad a result is, for WorsenResult.
int ResultSeverity(int result)
{
  switch (result)
  {
  case ResultOK: return 0;
  case ResultDirectXError: return 1;
  case ResultErrorIgnored: return 2;
  case ResultInternalError: return 4;
  default: return 3;
  }
}

/// The message of `key` with "%1" := `path`, as an error box, and a log line that names its
/// folder apart; optionally the error result.
void ReportFileMessage(CSetupObject &setup, const wchar_t *key, const char *what, const CStringW &path, bool setResult)
{
  FrameLogError("%s: %s (in the folder %s)", what, WideToUtf8(path).Data(), WideToUtf8(FolderOfPath(path)).Data());
  CStringW text;
  FormatMessage1(text, Localize(key), path);
  setup.ShowMessage(text, MbIconError);
  if (setResult) setup.WorsenResult(ResultError);
}
} // namespace

void CSetupObject::WorsenResult(int result)
{
  if (ResultSeverity(result) > ResultSeverity(_result)) _result = result;
}

void CSetupObject::ReportFileNotFound(const CStringW &path, bool setResult)
{
  ReportFileMessage(*this, L"SETUP_STR_ERR_FILE_NOT_FOUND", "File not found", path, setResult);
}

void CSetupObject::ReportFileReadError(const CStringW &path, bool setResult)
{
  ReportFileMessage(*this, L"SETUP_STR_ERR_FILE_READ", "Cannot read", path, setResult);
}

bool CSetupObject::CheckFileExists(const CStringW &path, bool report)
{
  if (_platform.PathExists(path)) return true;
  if (report) ReportFileNotFound(path, true);
  return false;
}
