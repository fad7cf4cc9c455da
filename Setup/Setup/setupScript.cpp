// Loading the installation script.
#include "Setup/Setup/setupObject.hpp"

namespace
{
const wchar_t SignatureExtension[] = L".vxsign";
} // namespace

bool CSetupObject::LoadScript()
{
  if (!_platform.CanOpenForRead(_scriptPath))
  {
    ReportFileReadError(_scriptPath, true);
    return false;
  }
  // The signature is looked for beside the script, as "D:\Setup\setup.dat.vxsign". Only whether it
  // can be read is checked here, not its contents.
  CStringW signaturePath = _scriptPath + SignatureExtension;
  if (!_platform.CanOpenForRead(signaturePath))
  {
    ReportFileReadError(signaturePath, true);
    return false;
  }
  return true;
}
