// A scripted stand-in for the operating system under the setup program's logic.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <cstdio>
#include <fstream>

#include "Setup/Setup/setupPlatform.hpp"
#include "Setup/Setup/textConvert.hpp"

/// Records every message box and answers from a queue. Files are real (the tests run in a
/// scratch folder; wide paths are used as UTF-8, "\\" as "/"); resources and the user's
/// language come from the fake's members.
class FakeSetupPlatform : public ISetupPlatform
{
public:
  /// One message box shown.
  struct Box
  {
    CStringW text;
    unsigned type;
  };

  std::vector<Box> boxes;          ///< every box, in order
  std::deque<int> answers;         ///< answers to give, in order; IDOK when empty
  int waitCursors = 0;             ///< ShowWaitCursor calls
  int languageId = 0x409;          ///< UserDefaultLanguageId (English, United States)
  CStringW currentFolder = L"C:\\setup";  ///< CurrentFolder
  CStringW tempFolder = L"C:\\temp\\";    ///< TempFolder
  std::map<std::string, std::string> resources;  ///< resources of the program / data module
  CStringW resourceModule;         ///< data-module path of the last resource lookup
  std::vector<CStringW> removed;   ///< files removed, in order
  std::vector<std::pair<CStringW, CStringW>> started; ///< StartProcess calls (folder, program)

  int ShowMessageBox(SetupWindow, const CStringW &text, unsigned type) override
  {
    boxes.push_back(Box{text, type});
    if (answers.empty()) return SetupIdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowWaitCursor() override { ++waitCursors; }
  int UserDefaultLanguageId() override { return languageId; }
  CStringW CurrentFolder() override { return currentFolder; }
  CStringW FullPath(const CStringW &path) override
  {
    bool absolute = path.GetAt(1) == L':' || path.GetAt(0) == L'\\';
    return absolute ? path : currentFolder + L"\\" + path;
  }
  CStringW TempFolder() override { return tempFolder; }
  bool CanOpenForRead(const CStringW &path) override
  {
    std::ifstream in(LocalPath(path), std::ios::binary);
    return in.is_open();
  }
  bool PathExists(const CStringW &path) override { return CanOpenForRead(path); }
  bool WriteWholeFile(const CStringW &path, const void *data, int size) override
  {
    std::ofstream out(LocalPath(path), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), size);
    return out.good();
  }
  bool RemoveFile(const CStringW &path) override
  {
    removed.push_back(path);
    return std::remove(LocalPath(path).c_str()) == 0;
  }
  const void *LoadSetupResource(const CStringW &dataModulePath, const char *name, int &size) override
  {
    resourceModule = dataModulePath;
    auto found = resources.find(name);
    if (found == resources.end()) return nullptr;
    size = static_cast<int>(found->second.size());
    return found->second.data();
  }
  void StartProcess(const CStringW &folder, const CStringW &program) override { started.emplace_back(folder, program); }

  /// A wide path as a path of this machine.
  static std::string LocalPath(const CStringW &path)
  {
    std::string local = WideToUtf8(path).Data();
    for (char &c : local)
      if (c == '\\') c = '/';
    return local;
  }
};
