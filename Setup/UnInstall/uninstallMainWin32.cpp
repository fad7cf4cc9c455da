// The uninstall program's entry: the Windows command line into the portable run.
#include <windows.h>

#include "Es/Globals/globalsOrder.hpp"
#include "Setup/Common/programFailure.hpp"
#include "Setup/UnInstall/uninstallFlow.hpp"
#include "Setup/WinApp/osServices.hpp"

namespace
{
/// Before every other global (the libraries' and the platform bodies'): a throw while one is
/// built ends with ExitFailed, as one while the program runs does, not with abort's code.
TerminateHandlerFirst TheTerminateHandler GS_GLOBAL_ORDER(GlobalsOrderTerminateHandler);
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  return UninstallMain(DefaultUninstallPlatform(), Win32ProgramArguments());
}
