// The uninstall program's entry: the Windows command line into the portable run.
#include <windows.h>

#include "Setup/Common/programFailure.hpp"
#include "Setup/UnInstall/uninstallFlow.hpp"
#include "Setup/WinApp/osServices.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  EndWithFailureOnTerminate();
  return UninstallMain(DefaultUninstallPlatform(), Win32ProgramArguments());
}
