// The uninstall program's entry: the Windows command line into the portable run.
#include <windows.h>

#include "Setup/UnInstall/uninstallFlow.hpp"
#include "Setup/WinApp/osServices.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  return UninstallMain(DefaultUninstallPlatform(), Win32ProgramArguments());
}
