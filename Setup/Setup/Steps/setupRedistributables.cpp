// The DirectX and OpenAL redistributables: DXSETUP.exe started and then polled by the step
// machine, OpenALwEAX.exe run and waited for, each looked for in the temporary installer folder
// first, then beside the setup program (and DirectX on the source disc).
#include <string>

#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"

namespace
{
/// The DirectX redistributable below a folder, and its argument.
const wchar_t DirectXSetupProgram[] = L"DirectX\\DXSETUP.exe";
const wchar_t DirectXSetupArguments[] = L" /silent";
/// The OpenAL installer and its one argument.
const wchar_t OpenALInstaller[] = L"OpenALwEAX.exe";
const wchar_t OpenALArguments[] = L"/s /r";
/// Exit codes of the OpenAL installer that have a message of their own.
constexpr int OpenALNeedsReboot = 1;
constexpr int OpenALAccessDenied = 2;

/// DirectX was not installed: a warning, which never replaces a failure of the installation
/// (files skipped after errors stay a failure; the result step then says so, not "DirectX").
void DirectXNotInstalled(CSetupObject &setup, const CStringW &path, const wchar_t *why)
{
  setup.Warn(L"DirectX:", path + why);
  setup.WorsenResult(ResultDirectXError);
}

/// `name` in the temporary installer folder when it is there, else beside the setup program.
CStringW FindInstaller(CSetupObject &setup, const wchar_t *name)
{
  CStringW path = GetInstallerTempFolder(setup._platform, GProductName) + L"\\" + name;
  if (setup._platform.CanOpenForRead(path)) return path;
  CStringW setupFolder;
  EnsureTrailingBackslash(setupFolder, setup._setupFolder);
  return setupFolder + name;
}
} // namespace

void CSetupObject::RunDirectXSetup()
{
  ExtractDirectXInstaller();
  RecordInstallerTemp();
  CStringW path = FindInstaller(*this, DirectXSetupProgram);
  if (!_platform.CanOpenForRead(path) && !_discRoot.IsEmpty())
  {
    CStringW root;
    EnsureTrailingBackslash(root, _discRoot);
    path = root + DirectXSetupProgram;
  }
  if (!_platform.CanOpenForRead(path))
  {
    DirectXNotInstalled(*this, path, L" is missing");
    return;
  }
  // The path is quoted: unquoted, a blank in it would make the system try its first word as
  // the program.
  SetupProcessInfo process;
  if (!_platform.Integration().StartKeptProcess(L"\"" + path + L"\"" + DirectXSetupArguments, process))
  {
    DirectXNotInstalled(*this, path, L" did not start");
    return;
  }
  _directXProcess = process;
  _directXRunning = true;
}

void CSetupObject::InstallOpenAL()
{
  ExtractThirdPartyData();
  CStringW path = FindInstaller(*this, OpenALInstaller);
  SpawnResult run = _platform.Integration().SpawnAndWait(path, OpenALArguments);
  if (run.started && run.exitCode == 0) return;
  Warn(L"OpenAL:", path);
  CStringW text;
  if (!run.started) text = Localize(run.notFound ? L"SETUP_STR_OPEN_AL_ERROR_PATH" : L"SETUP_STR_OPEN_AL_ERROR");
  else if (run.exitCode == OpenALNeedsReboot) text = Localize(L"SETUP_STR_OPEN_AL_REBOOT");
  else if (run.exitCode == OpenALAccessDenied) text = Localize(L"SETUP_STR_OPEN_AL_ACCESS_DENIED");
  else text = CStringW(L"Unable to install OpenAL.\nReturned value was: ") + std::to_wstring(run.exitCode).c_str();
  ShowText(text, MbIconExclamation);
}
