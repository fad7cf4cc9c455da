// The Windows bodies of the script's operating-system calls of ISetupPlatform.
#pragma once

#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/WinApp/osServices.hpp"

/// @name Bodies of the ISetupPlatform calls of the same names (Windows only)
/// @{
bool Win32ReadRegistryText(RegistryRoot root, const CStringW &key, const CStringW &valueName, int maxBytes,
  CStringW &out);
CStringW Win32CommonDocumentsFolder();
CStringW Win32ExpandEnvironment(const CStringW &text);
bool Win32HasEnvironmentVariable(const CStringW &name);
std::vector<SetupFolderEntry> Win32ListFolder(const CStringW &folder);
SetupBitmap Win32LoadBitmapFile(const CStringW &path);
/// @}
