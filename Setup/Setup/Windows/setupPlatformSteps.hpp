// The Windows bodies of the step machine's operating-system calls of ISetupPlatform.
#pragma once

#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/WinApp/osServices.hpp"

/// @name Bodies of the ISetupPlatform calls of the same names (Windows only)
/// @{
bool Win32HasAdminRights();
CStringW Win32CommandLineArguments();
bool Win32RunElevated(const CStringW &program, const CStringW &parameters, int &exitCode, CStringW &error);
int Win32ShowMessageBoxWithCaption(const CStringW &text, const CStringW &caption, unsigned type);
int Win32RunInsertDiscDialog(CSetupObject &setup, const CCdRom &disc, CStringW &root);
bool Win32RegistryKeyExists(RegistryRoot root, const CStringW &key);
bool Win32RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder, CStringW &error,
  int &exitCode);
bool Win32WaitForProcess(SetupHandle process, int milliseconds);
void Win32CloseProcessHandles(SetupHandle process, SetupHandle thread);
bool Win32DirectXVersion(const CStringW &libraryPath, uint32_t &version, uint32_t &revision);
bool Win32FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant);
bool Win32RemoveFolder(const CStringW &path);
std::vector<CStringW> Win32DriveRoots();
CStringW Win32VolumeLabel(const CStringW &root);
bool Win32IsAccessible(const CStringW &path);
/// @}

/// The body of ISystemIntegration::ReplaceFile: flushes `from` to the disk, then moves it in
/// the place of `to`. False, with both left as they are, when `from` cannot be opened for
/// writing, flushed or moved.
bool Win32ReplaceFile(const CStringW &from, const CStringW &to);
