// Fuzz target: the installation script after its signature: the input is signed with the
// build's development key, so it passes the check and is cut into lines, split into fields,
// expanded and interpreted into items, as the setup program reads a genuine script.
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/scriptSigning.hpp"
#include "tests/fuzz/setupMachine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > 64 * 1024) return 0;
  std::string script(reinterpret_cast<const char *>(data), size);
  SetupMachine platform;
  platform.resources["setup.dat"] = script;
  platform.resources["setup.dat.vxsign"] = SignScript(script);
  {
    CSetupObject setup(platform);
    setup._setupFolder = L"c:\\setup\\";
    setup._scriptPath = L"c:\\setup\\setup.dat";
    if (setup.LoadScript()) setup.ParseScript();
  }
  // A script changes these program-wide settings: each run starts from the defaults.
  GProductName = L"Application";
  GTestVolumeLabel = true;
  GLanguageSuffixTable = LongLanguageSuffixes;
  return 0;
}
