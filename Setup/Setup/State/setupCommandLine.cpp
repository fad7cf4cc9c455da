// Reading the setup program's command line.
#include "Setup/Setup/State/setupCommandLine.hpp"

SetupCommandLine ParseSetupCommandLine(const CStringWArray &args)
{
  SetupCommandLine line;
  for (const CStringW &arg : args)
  {
    if (arg.CompareNoCase(L"-debug") == 0)
      line.debug = true;
    else if (arg.CompareNoCase(L"-runas") == 0)
      line.runAs = true;
    else if (arg.CompareNoCase(L"-updater") == 0)
      line.updater = true;
    else if (arg.CompareNoCase(L"-doNotRunM") == 0)
      line.doNotRunM = true;
    else
      line.dataModulePath = arg;
  }
  return line;
}
