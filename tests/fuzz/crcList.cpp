// Fuzz target: the CRC list "setup.crc": read as the setup program reads it, then asked for the
// check values of names it may hold.
#include "Setup/Setup/State/setupObject.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/setupMachine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  SetupMachine platform;
  platform.files[L"c:\\setup\\setup.crc"] = std::string(reinterpret_cast<const char *>(data), size);
  CSetupObject setup(platform);
  setup._setupFolder = L"c:\\setup\\";
  setup.LoadCrcList();
  uint32_t crc = 0;
  for (const wchar_t *name : {L"game.exe", L"data\\a.bin", L"a.gz", L"", L"x.xz"}) setup.FindFileCrc(CStringW(name), crc);
  for (int i = 0; i < setup._crcList.GetSize() && i < 100; ++i) setup.FindFileCrc(setup._crcList[i]->name, crc);
  return 0;
}
