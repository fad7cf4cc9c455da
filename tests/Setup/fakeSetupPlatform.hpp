// A scripted stand-in for the operating system under the setup program's logic.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Setup/Setup/Copy/copyFiles.hpp"
#include "Setup/Setup/State/setupItems.hpp"
#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "tests/Setup/fakeSystemIntegration.hpp"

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
    CStringW caption; ///< ShowMessageBoxWithCaption only; empty for the application title
  };
  /// One RunAndWait call.
  struct Run
  {
    CStringW program, commandLine, folder;
  };

  std::vector<Box> boxes;          ///< every box, in order
  std::deque<int> answers;         ///< answers to give, in order; IDOK when empty
  int waitCursors = 0;             ///< ShowWaitCursor calls
  int readOpens = 0;               ///< CanOpenForRead calls
  std::vector<CStringW> readOpenPaths; ///< their paths, in order
  int languageId = 0x409;          ///< UserDefaultLanguageId (English, United States)
  CStringW currentFolder = L"C:\\setup";  ///< CurrentFolder
  CStringW tempFolder = L"C:\\temp\\";    ///< TempFolder
  CStringW runName;                ///< RunName: none, so that the tests know the installer folder
  std::map<std::string, std::string> resources;  ///< resources of the program / data module
  CStringW resourceModule;         ///< data-module path of the last resource lookup
  std::vector<CStringW> removed;   ///< files removed, in order
  std::vector<CStringW> replacedWhole; ///< ReplaceWholeFile calls, in order
  /// AppendBytes calls (path, durable), in order.
  std::vector<std::pair<CStringW, bool>> appends;
  unsigned long appendError = 0;   ///< not 0: AppendBytes fails with it, without writing
  std::set<std::wstring> openAppends; ///< files that AppendBytes keeps open
  std::vector<std::pair<CStringW, CStringW>> started; ///< StartProcess calls (folder, program)
  bool startWorks = true; ///< StartProcess's answer
  std::vector<CStringW> titleProductNames; ///< SetTitleProductName calls
  /// Registry values by RegistryPath(root, key, value name).
  std::map<std::wstring, CStringW> registry;
  CStringW commonDocuments;        ///< CommonDocumentsFolder
  std::map<std::wstring, std::wstring> environment; ///< environment variables (names upper-case)
  std::vector<CStringW> bitmapsLoaded; ///< LoadBitmapFile calls that found their file
  /// The removal calls of the rollback and the clean-up: the build's own (real files, the
  /// in-memory registry) unless a test puts another in.
  IRemovalPlatform *removal = &DefaultRemovalPlatform();

  /// @name The step machine's calls
  /// @{
  bool adminRights = true;         ///< HasAdminRights
  CStringW moduleFileName = L"C:\\setup\\setup.exe"; ///< ModuleFileName
  CStringW commandLineArguments;   ///< CommandLineArguments
  int elevatedExitCode = 0;        ///< RunElevated's answer
  CStringW elevatedError;          ///< not empty: RunElevated fails with this text
  std::vector<std::pair<CStringW, CStringW>> elevatedStarts; ///< RunElevated calls (program, parameters)
  /// The wizard: runs inside RunWizard (as the copy page runs the steps); none: not finished.
  std::function<bool(CSetupObject &)> wizard;
  int wizardRuns = 0;              ///< RunWizard calls
  bool wizardCreated = true;       ///< the wizard's window can be made
  /// The insert-disc dialog; none: the user cancels at once.
  std::function<int(CSetupObject &, const CCdRom &, CStringW &)> insertDiscDialog;
  std::vector<CStringW> discDialogs; ///< labels of the discs the dialog asked for
  std::set<std::wstring> registryKeys; ///< existing keys, by RegistryPath(root, key, "")
  bool runStarts = true;           ///< RunAndWait starts its program
  int runExitCode = 0;             ///< the exit code of the program RunAndWait started
  std::function<void()> duringRun; ///< what the program started by RunAndWait does
  std::function<void(const CStringW &)> onBox; ///< what the player does while a box shows its text
  std::function<void(const char *)> onResource; ///< called with each LoadSetupResource's name (may throw)
  std::vector<Run> runs;           ///< RunAndWait calls
  std::deque<bool> processEnds;    ///< WaitForProcess answers in order; ended when empty
  int processWaits = 0;            ///< WaitForProcess calls
  int handlesClosed = 0;           ///< CloseProcessHandles calls
  bool hasDirectX = false;         ///< DirectXVersion finds the library
  uint32_t directXVersionFound = 0, directXRevisionFound = 0; ///< what it reports
  std::vector<CStringW> directXLibraries; ///< DirectXVersion calls
  /// Product versions (most, least significant half) of files, by path.
  std::map<std::wstring, std::pair<uint32_t, uint32_t>> productVersions;
  std::vector<CStringW> removedFolders; ///< RemoveFolder calls
  std::vector<CStringW> drives;    ///< DriveRoots
  std::map<std::wstring, CStringW> volumeLabels; ///< VolumeLabel by drive root; none: unreadable
  /// @}
  FakeSystemIntegration integration; ///< Integration
  FakeSetupPlatform() { integration.openFiles = &openAppends; }

  /// The registry member's index of a value.
  static std::wstring RegistryPath(RegistryRoot root, const CStringW &key, const CStringW &valueName)
  {
    return std::to_wstring(static_cast<unsigned>(root)) + L"|" + key.Str() + L"|" + valueName.Str();
  }

  int ShowMessageBox(SetupWindow, const CStringW &text, unsigned type) override
  {
    boxes.push_back(Box{text, type, CStringW()});
    if (onBox) onBox(text);
    if (answers.empty()) return IdOk;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowWaitCursor() override { ++waitCursors; }
  int UserDefaultLanguageId() override { return languageId; }
  CStringW CurrentFolder() override { return currentFolder; }
  bool SetCurrentFolder(const CStringW &folder) override
  {
    currentFolder = folder;
    return true;
  }
  CStringW FullPath(const CStringW &path) override
  {
    bool absolute = path.GetAt(1) == L':' || path.GetAt(0) == L'\\';
    if (absolute) return path;
    CStringW rest = path;
    while (rest.Left(2) == L".\\") rest = rest.Mid(2);
    return currentFolder + L"\\" + rest;
  }
  CStringW TempFolder() override { return tempFolder; }
  CStringW RunName() override { return runName; }
  bool CanOpenForRead(const CStringW &path) override
  {
    ++readOpens;
    readOpenPaths.push_back(path);
    std::ifstream in(LocalPath(path), std::ios::binary);
    return in.is_open();
  }
  bool PathExists(const CStringW &path) override
  {
    std::error_code error;
    return std::filesystem::exists(LocalPath(path), error);
  }
  bool WriteWholeFile(const CStringW &path, const void *data, int size) override
  {
    return WriteFreshFile(path, data, static_cast<size_t>(size), FreshFileAccess::Inherited, false) == 0;
  }
  unsigned long ReplaceWholeFile(const CStringW &path, const void *data, size_t size) override
  {
    // As under Windows: a file held open cannot be replaced.
    replacedWhole.push_back(path);
    if (!integration.replaceWorks || openAppends.count(path.Str())) return EACCES;
    return ReplaceFileDurably(path, data, size, FreshFileAccess::AdministratorsOnly);
  }
  unsigned long AppendBytes(const CStringW &path, const void *data, size_t size, bool durable) override
  {
    appends.push_back({path, durable});
    if (appendError) return appendError;
    // As the system's body: it appends only to a file the program made (durableFile.hpp).
    std::error_code missing;
    if (!openAppends.count(path.Str()) && !std::filesystem::is_regular_file(LocalPath(path), missing)) return ENOENT;
    openAppends.insert(path.Str());
    std::ofstream out(LocalPath(path), std::ios::binary | std::ios::app);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    return out.good() ? 0 : EIO;
  }
  void CloseAppendedFile(const CStringW &path) override { openAppends.erase(path.Str()); }
  bool RemoveFile(const CStringW &path) override
  {
    removed.push_back(path);
    // As under Windows: a file open for appending cannot be deleted.
    return !openAppends.count(path.Str()) && std::remove(LocalPath(path).c_str()) == 0;
  }
  IRemovalPlatform &Removal() override { return *removal; }
  const void *LoadSetupResource(const CStringW &dataModulePath, const char *name, int &size) override
  {
    resourceModule = dataModulePath;
    if (onResource) onResource(name);
    auto found = resources.find(name);
    if (found == resources.end()) return nullptr;
    size = static_cast<int>(found->second.size());
    return found->second.data();
  }
  bool StartProcess(const CStringW &folder, const CStringW &program) override
  {
    started.emplace_back(folder, program);
    return startWorks;
  }
  void SetTitleProductName(const CStringW &productName) override { titleProductNames.push_back(productName); }

  bool ReadRegistryText(RegistryRoot root, const CStringW &key, const CStringW &valueName, int maxBytes,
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
    if (!FileOpensForRead(path)) return nullptr;
    bitmapsLoaded.push_back(path);
    return reinterpret_cast<SetupBitmap>(static_cast<uintptr_t>(bitmapsLoaded.size()));
  }

  bool HasAdminRights() override { return adminRights; }
  CStringW ModuleFileName() override { return moduleFileName; }
  CStringW CommandLineArguments() override { return commandLineArguments; }
  bool RunElevated(const CStringW &program, const CStringW &parameters, int &exitCode, CStringW &error) override
  {
    elevatedStarts.emplace_back(program, parameters);
    exitCode = elevatedExitCode;
    error = elevatedError;
    return elevatedError.IsEmpty();
  }
  int ShowMessageBoxWithCaption(const CStringW &text, const CStringW &caption, unsigned type) override
  {
    int answer = ShowMessageBox(nullptr, text, type);
    boxes.back().caption = caption;
    return answer;
  }
  WizardEnd RunWizard(CSetupObject &setup) override
  {
    ++wizardRuns;
    if (!wizardCreated) return WizardEnd::NotCreated;
    return wizard && wizard(setup) ? WizardEnd::Finished : WizardEnd::Cancelled;
  }
  int RunInsertDiscDialog(CSetupObject &setup, const CCdRom &disc, CStringW &root) override
  {
    discDialogs.push_back(disc._label);
    return insertDiscDialog ? insertDiscDialog(setup, disc, root) : static_cast<int>(IdCancel);
  }
  bool RegistryKeyExists(RegistryRoot root, const CStringW &key) override
  {
    return registryKeys.count(RegistryPath(root, key, L"")) != 0;
  }
  bool RunAndWait(const CStringW &program, const CStringW &commandLine, const CStringW &folder, CStringW &error,
    int &exitCode) override
  {
    runs.push_back(Run{program, commandLine, folder});
    if (!runStarts)
    {
      error = L"The system cannot find the file specified.";
      return false;
    }
    if (duringRun) duringRun();
    exitCode = runExitCode;
    return true;
  }
  bool WaitForProcess(SetupHandle, int) override
  {
    ++processWaits;
    if (processEnds.empty()) return true;
    bool ended = processEnds.front();
    processEnds.pop_front();
    return ended;
  }
  void CloseProcessHandles(SetupHandle, SetupHandle) override { ++handlesClosed; }
  bool DirectXVersion(const CStringW &libraryPath, uint32_t &version, uint32_t &revision) override
  {
    directXLibraries.push_back(libraryPath);
    if (!hasDirectX) return false;
    version = directXVersionFound;
    revision = directXRevisionFound;
    return true;
  }
  bool FileProductVersion(const CStringW &path, uint32_t &mostSignificant, uint32_t &leastSignificant) override
  {
    auto found = productVersions.find(path.Str());
    if (found == productVersions.end()) return false;
    mostSignificant = found->second.first;
    leastSignificant = found->second.second;
    return true;
  }
  bool RemoveFolder(const CStringW &path) override
  {
    removedFolders.push_back(path);
    std::error_code error;
    return std::filesystem::is_directory(LocalPath(path), error) && std::filesystem::remove(LocalPath(path), error);
  }
  std::vector<CStringW> DriveRoots() override { return drives; }
  CStringW VolumeLabel(const CStringW &root) override
  {
    auto found = volumeLabels.find(root.Str());
    return found == volumeLabels.end() ? CStringW() : found->second;
  }
  bool IsAccessible(const CStringW &path) override
  {
    std::error_code error;
    return std::filesystem::exists(LocalPath(path), error);
  }

  ISystemIntegration &Integration() override { return integration; }

  static std::wstring Upper(std::wstring text)
  {
    for (wchar_t &c : text) c = static_cast<wchar_t>(towupper(c));
    return text;
  }

  /// A wide path as a path of this machine.
  static std::string LocalPath(const CStringW &path) { return FakeLocalPath(path); }
};

