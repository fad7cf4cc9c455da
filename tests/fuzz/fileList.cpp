// Fuzz target: the file list (the "SETUP_FILE_LIST" resource): read as the setup program reads
// it, then asked for the volumes of names it may hold.
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/setupMachine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  SetupMachine platform;
  platform.resources["SETUP_FILE_LIST"] = std::string(reinterpret_cast<const char *>(data), size);
  CSetupObject setup(platform);
  setup._setupFolder = L"c:\\setup\\";
  setup.FileListHasVolumes();
  for (const wchar_t *name : {L"game.exe", L"data\\a.bin", L""}) setup.GetFileListVolume(CStringW(name));
  for (int i = 0; i < setup._fileList.Size() && i < 100; ++i)
    setup.GetFileListVolume(AnsiToWide(setup._fileList[i].name));
  return 0;
}
