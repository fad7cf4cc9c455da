// A scripted stand-in for the operating system under the setup program's logic.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Setup/Setup/setupPlatform.hpp"
#include "Setup/Setup/textConvert.hpp"

/// Records every message box and answers from a queue. Files are real (the tests run in a
/// scratch folder; wide paths are used as UTF-8, "\\" as "/"); resources, the registry, the
/// environment and the user's language come from the fake's members.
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
  std::vector<CStringW> titleProductNames; ///< SetTitleProductName calls
  /// Registry values by RegistryPath(root, key, value name).
  std::map<std::wstring, CStringW> registry;
  CStringW commonDocuments;        ///< CommonDocumentsFolder
  std::map<std::wstring, std::wstring> environment; ///< environment variables (names upper-case)
  std::vector<CStringW> bitmapsLoaded; ///< LoadBitmapFile calls that found their file

  /// The registry member's index of a value.
  static std::wstring RegistryPath(SetupRegistryRoot root, const CStringW &key, const CStringW &valueName)
  {
    return std::to_wstring(static_cast<unsigned>(root)) + L"|" + key.Str() + L"|" + valueName.Str();
  }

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
  void SetTitleProductName(const CStringW &productName) override { titleProductNames.push_back(productName); }

  bool ReadRegistryText(SetupRegistryRoot root, const CStringW &key, const CStringW &valueName, int maxBytes,
    CStringW &out) override
  {
    auto found = registry.find(RegistryPath(root, key, valueName));
    if (found == registry.end()) return false;
    // As stored by Windows: two bytes per char and the terminator.
    if ((found->second.GetLength() + 1) * 2 > maxBytes) return false;
    out = found->second;
    return true;
  }
  CStringW CommonDocumentsFolder() override { return commonDocuments; }
  /// "%NAME%" of a known variable (any case) becomes its value; others stay as written.
  CStringW ExpandEnvironment(const CStringW &text) override
  {
    std::wstring in = text.Str(), out;
    for (size_t i = 0; i < in.size();)
    {
      size_t end = in[i] == L'%' ? in.find(L'%', i + 1) : std::wstring::npos;
      if (end == std::wstring::npos)
      {
        out += in[i++];
        continue;
      }
      auto found = environment.find(Upper(in.substr(i + 1, end - i - 1)));
      if (found == environment.end())
      {
        out += in[i++];
        continue;
      }
      out += found->second;
      i = end + 1;
    }
    return CStringW(out);
  }
  bool HasEnvironmentVariable(const CStringW &name) override { return environment.count(Upper(name.Str())) != 0; }
  /// The real folder's entries, sorted by name so that tests see one order.
  std::vector<SetupFolderEntry> ListFolder(const CStringW &folder) override
  {
    std::vector<SetupFolderEntry> entries;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(LocalPath(folder), error))
      entries.push_back(SetupFolderEntry{Utf8ToWide(entry.path().filename().string().c_str()), entry.is_directory()});
    std::sort(entries.begin(), entries.end(), [](const SetupFolderEntry &a, const SetupFolderEntry &b) { return a.name < b.name; });
    return entries;
  }
  bool ReadWholeFile(const CStringW &path, std::string &out) override
  {
    std::ifstream in(LocalPath(path), std::ios::binary);
    if (!in.is_open()) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
  }
  /// A handle that stands for the file when it exists.
  SetupBitmap LoadBitmapFile(const CStringW &path) override
  {
    if (!CanOpenForRead(path)) return nullptr;
    bitmapsLoaded.push_back(path);
    return reinterpret_cast<SetupBitmap>(static_cast<uintptr_t>(bitmapsLoaded.size()));
  }

  static std::wstring Upper(std::wstring text)
  {
    for (wchar_t &c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
  }

  /// A wide path as a path of this machine.
  static std::string LocalPath(const CStringW &path)
  {
    std::string local = WideToUtf8(path).Data();
    for (char &c : local)
      if (c == '\\') c = '/';
    return local;
  }
};
