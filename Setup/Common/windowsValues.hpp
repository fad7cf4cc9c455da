// The Windows values that the platform interfaces of both programs pass on unchanged: registry
// roots, the Add/Remove Programs key, message-box types and answers. Defined once here for ISetupPlatform, IRemovalPlatform
// and IUninstallPlatform, so portable code names them without <windows.h>.
#pragma once

#include <cstdint>

/// Root keys of the registry, with the values of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and
/// HKEY_LOCAL_MACHINE.
enum RegistryRoot : uint32_t
{
  HkeyClassesRoot = 0x80000000,
  HkeyCurrentUser = 0x80000001,
  HkeyLocalMachine = 0x80000002,
};

/// Parent key of the Add/Remove Programs entries under HKEY_LOCAL_MACHINE, with its trailing
/// separator: an entry's key is this followed by the name that its log's first line holds.
constexpr wchar_t AddRemoveProgramsKeys[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

/// Message-box types (combined with |) and the answers a box gives (the Windows values).
enum MessageBoxValue : unsigned
{
  MbOk = 0x0,                ///< MB_OK
  MbAbortRetryIgnore = 0x2,  ///< MB_ABORTRETRYIGNORE
  MbYesNo = 0x4,             ///< MB_YESNO
  MbIconError = 0x10,        ///< MB_ICONERROR, MB_ICONHAND
  MbIconQuestion = 0x20,     ///< MB_ICONQUESTION
  MbIconExclamation = 0x30,  ///< MB_ICONEXCLAMATION
  MbIconWarning = 0x30,      ///< MB_ICONWARNING, the same icon
  MbIconInformation = 0x40,  ///< MB_ICONINFORMATION
  MbDefButton2 = 0x100,      ///< MB_DEFBUTTON2
  IdOk = 1,                  ///< IDOK
  IdCancel = 2,              ///< IDCANCEL
  IdAbort = 3,               ///< IDABORT
  IdRetry = 4,               ///< IDRETRY
  IdIgnore = 5,              ///< IDIGNORE
  IdYes = 6,                 ///< IDYES
  IdNo = 7,                  ///< IDNO
};
