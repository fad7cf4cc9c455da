// SetupMachine: the setup program's platform for the fuzz targets: resources and files held in
// memory, and nothing written, removed or started on the real machine.
#pragma once

#include <map>
#include <string>

#include "tests/Setup/fakeSetupPlatform.hpp"

/// The test platform with every file call answered from `files` (paths as the program forms
/// them) and every call that would change the machine refused.
class SetupMachine : public FakeSetupPlatform
{
public:
  std::map<std::wstring, std::string> files; ///< readable files by full path

  bool CanOpenForRead(const CStringW &path) override { return files.count(path.Str()) != 0; }
  bool PathExists(const CStringW &path) override { return CanOpenForRead(path); }
  bool ReadWholeFile(const CStringW &path, std::string &out) override
  {
    auto found = files.find(path.Str());
    if (found == files.end()) return false;
    out = found->second;
    return true;
  }
  std::vector<SetupFolderEntry> ListFolder(const CStringW &folder) override { return {}; }
  SetupBitmap LoadBitmapFile(const CStringW &path) override { return nullptr; }
  bool WriteWholeFile(const CStringW &path, const void *data, int size) override { return false; }
  unsigned long ReplaceWholeFile(const CStringW &path, const void *data, size_t size) override { return EACCES; }
  unsigned long AppendBytes(const CStringW &path, const void *data, size_t size, bool durable) override { return EACCES; }
  void CloseAppendedFile(const CStringW &path) override {}
  bool RemoveFile(const CStringW &path) override { return false; }
  bool RemoveFolder(const CStringW &path) override { return false; }
  bool RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder, CStringW &error,
    int &exitCode) override
  {
    return false;
  }
  bool FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant) override
  {
    return false;
  }
};
