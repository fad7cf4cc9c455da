// CSetupObject: construction, the step machine's frame, the start step's preparation.
#include "Setup/Setup/setupObject.hpp"

#include "Setup/Setup/localize.hpp"

namespace
{
/// Name of the installation script in the setup folder, and the extension of its signature.
const wchar_t ScriptName[] = L"setup.dat";
const wchar_t SignatureExtension[] = L".vxsign";
} // namespace

CSetupObject::CSetupObject(ISetupPlatform &platform) : _platform(platform) {}

bool CSetupObject::Step()
{
  // The next step is stored before the comparison, so a caller that loops on Step() until it
  // returns false runs StepStart, then StepResult, and stops with _step holding StepDone.
  _step = RunStep(_step);
  return _step != StepDone;
}

int CSetupObject::RunStep(int step)
{
  switch (step)
  {
  case StepStart:
    // The return value of Prepare is ignored. Whether or not the script is found, the next step is
    // StepResult, which shows the message for whatever _result the failing part set.
    Prepare();
    return StepResult;
  case StepResult:
  {
    const wchar_t *key = nullptr;
    switch (_result)
    {
    case ResultInternalError: key = L"SETUP_STR_RESULT_INTERERR"; break;
    case ResultCancelled: key = L"SETUP_STR_RESULT_CANCELUSER"; break;
    case ResultError: case ResultErrorIgnored: key = L"SETUP_STR_RESULT_ERROR"; break;
    // The DirectX message is still shown, but _result is set back to ResultOK, so the installation
    // counts as successful afterwards.
    case ResultDirectXError: key = L"SETUP_STR_RESULT_DIRECTX_ERROR"; _result = ResultOK; break;
    default: break;
    }
    // ResultOK and any value not listed leave key null, so no box appears.
    if (key) ShowText(Localize(key), SetupMbIconExclamation);
    return StepDone;
  }
  default:
    return StepResult;
  }
}

bool CSetupObject::Prepare()
{
  _platform.ShowWaitCursor();
  // CurrentFolder has no trailing backslash, so one is added before the script name; "D:\Setup"
  // gives "D:\Setup\setup.dat".
  EnsureTrailingBackslash(_setupFolder, _platform.CurrentFolder());
  _scriptPath = _setupFolder + ScriptName;
  return LoadScript();
}

bool CSetupObject::LoadScript()
{
  if (!_platform.CanOpenForRead(_scriptPath))
  {
    ReportFileReadError(_scriptPath, true);
    return false;
  }
  CStringW signaturePath = _scriptPath + SignatureExtension;
  if (!_platform.CanOpenForRead(signaturePath))
  {
    ReportFileReadError(signaturePath, true);
    return false;
  }
  return true;
}

void EnsureTrailingBackslash(CStringW &out, const CStringW &text)
{
  out = text;
  wchar_t last = out.GetAt(out.GetLength() - 1);
  if (!out.IsEmpty() && last != L'\\' && last != L'/') out += L'\\';
}
