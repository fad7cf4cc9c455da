// Reading the setup program's command line.
#include "Setup/Setup/State/setupCommandLine.hpp"

SetupCommandLine ParseSetupCommandLine(const CStringWArray &args)
{
  SetupCommandLine line;
  // The argument after the option at `i`, which the option takes; empty when it comes last.
  auto take = [&args](size_t &i) { return i + 1 < args.size() ? args[++i] : CStringW(); };
  for (size_t i = 0; i < args.size(); ++i)
  {
    const CStringW &arg = args[i];
    if (arg.CompareNoCase(L"-debug") == 0)
      line.debug = true;
    else if (arg.CompareNoCase(L"-runas") == 0)
      line.runAs = true;
    else if (arg.CompareNoCase(L"-folder") == 0)
      line.folder = take(i);
    else if (arg.CompareNoCase(L"-log") == 0)
      line.logPath = take(i);
    else if (arg.CompareNoCase(L"-updater") == 0)
      line.updater = true;
    else if (arg.CompareNoCase(L"-doNotRunM") == 0)
      line.doNotRunM = true;
    else
      line.dataModulePath = arg;
  }
  return line;
}
