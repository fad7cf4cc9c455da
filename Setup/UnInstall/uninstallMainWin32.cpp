// The uninstall program's entry: the Windows command line into the portable run.
#include <windows.h>

#include <shellapi.h>

#include "Setup/Common/programFailure.hpp"
#include "Setup/UnInstall/uninstallFlow.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  EndWithFailureOnTerminate();
  CStringWArray args;
  int count = 0;
  if (LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count))
  {
    for (int i = 1; i < count; ++i) args.push_back(CStringW(argv[i]));
    LocalFree(argv);
  }
  return UninstallMain(DefaultUninstallPlatform(), args);
}
