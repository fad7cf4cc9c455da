// The start of the installation: rights, preparation, an earlier installation, the upgrade
// hand-over to its uninstall program, and the version that the script requires.
#include <cstdint>
#include <string>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// Name of the installation script in the setup folder.
const wchar_t ScriptName[] = L"setup.dat";
/// The DirectX setup library, below the setup folder.
const wchar_t DirectXLibrary[] = L"DirectX\\dsetup.dll";
/// The option that marks the elevated restart, and the one that gives it the folder to run in.
const wchar_t RunAsOption[] = L"-runas";
const wchar_t FolderOption[] = L"-folder";
/// The earlier installation's uninstall program and what it is told for an upgrade.
const wchar_t UninstallProgram[] = L"UnInstall.exe";
const wchar_t UpgradeArguments[] = L"\" #@#uninstall.log -upgrade";
/// The installed game's executable, whose version the "version" setting requires.
const wchar_t GameExecutable[] = L"vandrel.exe";

/// "forceinstall" setting values.
constexpr int32_t ForceInstallYes = 1;
constexpr int32_t ForceInstallSilent = 2;

/// Longest texts of the version check (the sizes of their buffers, less the terminator).
constexpr int ExeErrorChars = 251;
constexpr int VersionCaptionChars = 127;
constexpr int VersionBodyChars = 269;

/// No administrator rights: the elevated restart says so and ends with an error; the first
/// instance runs the elevated one and ends quietly with its exit code (its result is still
/// ResultOK), so that whoever started the setup program learns how the installation ended.
/// When the elevated copy cannot be started or waited for, a box says why and the run fails:
/// nothing was installed that it knows of.
int WithoutRights(CSetupObject &setup)
{
  if (GRelaunchedElevated)
  {
    setup.ShowText(Localize(L"SETUP_STR_NO_ACCESS"), MbIconError);
    setup._result = ResultError;
    return StepResult;
  }
  // The system starts an elevated program in a folder of its own, whatever folder it is given:
  // the copy is told this one's, where the relative paths of the arguments and the script lie.
  CStringW arguments = setup._platform.CommandLineArguments();
  CStringW own = CStringW(FolderOption) + L" " + QuotedArgument(setup._platform.CurrentFolder()) + L" " + RunAsOption;
  CStringW parameters = arguments.IsEmpty() ? own : arguments + L" " + own;
  int exitCode = ExitFailed;
  CStringW error;
  if (!setup._platform.RunElevated(setup._platform.ModuleFileName(), parameters, exitCode, error))
  {
    FrameLogError("The setup program with administrator rights: %s", WideToUtf8(error).Data());
    CStringW text;
    FormatMessage1(text, Localize(L"SETUP_STR_ELEVATION_FAILED"), error);
    setup.ShowMessage(text, MbIconError);
    setup._result = ResultError;
    return StepDone;
  }
  setup._elevatedExitCode = exitCode;
  if (exitCode != ExitSucceeded) FrameLogError("The setup program with administrator rights ended with exit code %d", exitCode);
  return StepResult;
}

/// Asks the user about an earlier installation (the script's first application key exists).
/// StepCopyBegin for a silent forced installation, StepUpgrade for an upgrade, StepResult when
/// the user declined, StepStart to go on as usual.
int EarlierInstallation(CSetupObject &setup)
{
  if (setup._forceInstall == ForceInstallSilent) return StepCopyBegin;
  CStringW folder;
  EnsureTrailingBackslash(folder, setup._installFolder);
  // An upgrade: the old version's marker is there and the new version's file is not yet.
  bool upgrade = !setup._upgradeNewFile.IsEmpty() && !setup._platform.PathExists(folder + setup._upgradeNewFile) &&
    setup._platform.PathExists(folder + setup._upgradeOldMarker);
  const wchar_t *question = upgrade ? L"SETUP_STR_UPGRADE" : L"SETUP_STR_ALREADY_INSTALLED";
  if (setup.ShowText(Localize(question), MbYesNo | MbIconQuestion) != IdYes)
  {
    setup._result = ResultCancelled;
    return StepResult;
  }
  return upgrade ? StepUpgrade : StepStart;
}

/// The DirectX version and revision that the setup library beside the program reports; both 0
/// without the library. The DirectX page's check box starts ticked in every case.
void ProbeDirectX(CSetupObject &setup)
{
  setup._directXVersion = 0;
  setup._directXRevision = 0;
  setup._installDirectX = 1;
  uint32_t version = 0, revision = 0;
  if (setup._platform.DirectXVersion(setup._setupFolder + DirectXLibrary, version, revision))
  {
    setup._directXVersion = version;
    setup._directXRevision = revision;
  }
}

/// The version the script requires is not installed: the program ends without installing, and
/// its exit code says so.
int RefuseInstallation(CSetupObject &setup)
{
  setup._result = ResultError;
  return StepDone;
}

/// The installed game's executable cannot tell its version: the box of `key` ("%s" := the
/// path) and a log line say why, then the installation is refused.
int RefuseWithoutVersion(CSetupObject &setup, const wchar_t *key, const CStringW &path, const char *why)
{
  FrameLogError("Version check: %s %s", WideToUtf8(path).Data(), why);
  setup.ShowText(LimitLength(FormatWithTexts(Localize(key), {path}), ExeErrorChars), MbIconError);
  return RefuseInstallation(setup);
}

/// The earlier installation could not be removed for the upgrade: the message of `key` with
/// "%1" := `detail`, then the installation ends as failed.
int UpgradeFailed(CSetupObject &setup, const wchar_t *key, const CStringW &detail)
{
  CStringW text;
  FormatMessage1(text, Localize(key), detail);
  setup.ShowMessage(text, MbIconError);
  setup._result = ResultError;
  return StepResult;
}

/// The high and low 16 bits of a version half.
unsigned HighWord(uint32_t value) { return value >> 16; }
unsigned LowWord(uint32_t value) { return value & 0xFFFF; }
} // namespace

bool CSetupObject::Prepare()
{
  _platform.ShowWaitCursor();
  // A single-file setup program finds the package's other files beside itself, however it was
  // started; one that reads a data module or script files, in the current folder.
  CStringW folder = _platform.CurrentFolder();
  if (CarriesOwnScript())
  {
    CStringW program = _platform.ModuleFileName();
    int slash = program.ReverseFind(L'\\');
    if (slash > 0) folder = program.Left(slash);
  }
  EnsureTrailingBackslash(_setupFolder, folder);
  _scriptPath = _setupFolder + ScriptName;
  if (!LoadScript()) return false;
  if (!ParseScript())
  {
    if (_result != ResultBusy) _result = ResultError;
    return false;
  }
  // The script has chosen the suffix table by now ("langprefix").
  GLanguageSuffix = LanguageSuffixOf(FindSetupLanguage(_platform.UserDefaultLanguageId()));
  ProbeDirectX(*this);
  return true;
}

int RunStartStep(CSetupObject &setup)
{
  if (!setup._platform.HasAdminRights()) return WithoutRights(setup);
  if (!setup.Prepare()) return StepResult;
  return StartStepAfterPreparation(setup);
}

int StartStepAfterPreparation(CSetupObject &setup)
{
  if (setup._forceInstall != ForceInstallYes && !setup._appKeys.empty() &&
    setup._platform.RegistryKeyExists(HkeyLocalMachine, setup._appKeys[0]))
  {
    int next = EarlierInstallation(setup);
    if (next != StepStart) return next;
  }
  if (setup._setupModeMessage)
  {
    CStringW text = L"Setup mode: \nRun custom exe after end: ";
    text += setup._runAfterUpdate ? L"Run after" : L"Do not run after";
    setup.ShowMessage(text, MbOk);
  }
  return setup._versionRequired ? StepVersionCheck : StepWizard;
}

int RunUpgradeStep(CSetupObject &setup)
{
  CStringW folder;
  EnsureTrailingBackslash(folder, setup._installFolder);
  CStringW program = folder + UninstallProgram;
  // The hand-over removes the earlier logs; what they recorded is recorded again by this one.
  setup.ReadEarlierLogs();
  CStringW error;
  int exitCode = ExitFailed;
  if (!setup._platform.RunAndWait(program, L"\"" + program + UpgradeArguments, folder, error, exitCode))
  {
    FrameLogError("Error: %s", WideToUtf8(error).Data());
    return UpgradeFailed(setup, L"SETUP_STR_UPGRADE_NOT_STARTED", error);
  }
  if (exitCode == ExitCancelled)
  {
    FrameLogText("The earlier installation's uninstall program was cancelled");
    setup._result = ResultCancelled;
    return StepResult;
  }
  if (exitCode != ExitSucceeded)
  {
    FrameLogError("The earlier installation's uninstall program ended with exit code %d", exitCode);
    return UpgradeFailed(setup, L"SETUP_STR_UPGRADE_FAILED", std::to_wstring(exitCode).c_str());
  }
  // An uninstall program of an earlier version ends with 0 whatever happened: the old marker,
  // which its log lists, tells whether the removal went through.
  CStringW marker = folder + setup._upgradeOldMarker;
  if (setup._platform.PathExists(marker))
  {
    FrameLogError("The earlier installation's %s is still there", WideToUtf8(marker).Data());
    return UpgradeFailed(setup, L"SETUP_STR_UPGRADE_NOT_REMOVED", marker);
  }
  return StepWizard;
}

int RunVersionCheckStep(CSetupObject &setup)
{
  CStringW folder;
  EnsureTrailingBackslash(folder, setup._installFolder);
  CStringW path = folder + GameExecutable;
  if (!setup._platform.PathExists(path)) return RefuseWithoutVersion(setup, L"SETUP_EXE_ERROR", path, "is missing");
  uint32_t high = 0, low = 0;
  if (!setup._platform.FileProductVersion(path, high, low))
    return RefuseWithoutVersion(setup, L"SETUP_EXE_NO_VERSION", path, "has no version resource that can be read");
  int dot = setup._requiredVersion.Find(L'.');
  if (dot < 0) return StepWizard;
  unsigned major = HighWord(high), minor = LowWord(high);
  FrameLogText("Installed version: %u.%u.%u.%u", major, minor, HighWord(low), LowWord(low));
  unsigned requiredMajor = LeadingNumber(setup._requiredVersion.Left(dot));
  unsigned requiredMinor = LeadingNumber(setup._requiredVersion.Mid(dot + 1));
  FrameLogText("Required version: %u.%u", requiredMajor, requiredMinor);
  if (major > requiredMajor || (major == requiredMajor && minor >= requiredMinor)) return StepWizard;

  const wchar_t *required = setup._requiredVersion;
  CStringW caption = FormatWithTexts(Localize(L"SETUP_VERSION_REQUIRED_TITLE"), {required});
  CStringW body = FormatWithTexts(Localize(L"SETUP_VERSION_REQUIRED_BODY"), {required}) + L"\n" + setup._versionMessage;
  setup._platform.ShowMessageBoxWithCaption(LimitLength(body, VersionBodyChars),
    LimitLength(caption, VersionCaptionChars), MbIconExclamation);
  return RefuseInstallation(setup);
}

unsigned LeadingNumber(const CStringW &text)
{
  unsigned number = 0;
  for (int i = 0; text.GetAt(i) >= L'0' && text.GetAt(i) <= L'9'; ++i)
    number = number * 10 + static_cast<unsigned>(text.GetAt(i) - L'0');
  return number;
}
