// The step machine's frame: the start step's preparation and the result step's message.
#include "Setup/Setup/localize.hpp"
#include "Setup/Setup/setupObject.hpp"

namespace
{
/// Name of the installation script in the setup folder.
const wchar_t ScriptName[] = L"setup.dat";
} // namespace

bool CSetupObject::Step()
{
  _step = RunStep(_step);
  return _step != StepDone;
}

int CSetupObject::RunStep(int step)
{
  switch (step)
  {
  case StepStart:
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
    case ResultDirectXError: key = L"SETUP_STR_RESULT_DIRECTX_ERROR"; _result = ResultOK; break;
    default: break;
    }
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
  EnsureTrailingBackslash(_setupFolder, _platform.CurrentFolder());
  _scriptPath = _setupFolder + ScriptName;
  return LoadScript();
}
