// A setup object over the fake platform with a scratch folder of real files, for the tests of
// the uninstall logs, the rollback and the check-file list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

/// A finished log's bytes: `bytes` and their closing record.
inline std::string Closed(std::string bytes)
{
  AppendClosingRecord(bytes);
  return bytes;
}

class InstallRecordFixture : public testing::Test
{
protected:
  /// `name`: the scratch folder below the test's working folder.
  explicit InstallRecordFixture(const char *name) : home(std::filesystem::current_path()), root(home / name)
  {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "setup");
    std::filesystem::create_directories(root / "install");
    setup._setupFolder = Path(L"setup") + L"\\";
    setup._installFolder = Path(L"install");
  }
  ~InstallRecordFixture() override
  {
    // Creating folders moves the current folder (the native folder test changes into them).
    std::filesystem::current_path(home);
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }

  /// The full wide path of `relative` ("\"-separated) below the scratch folder.
  CStringW Path(const wchar_t *relative) const
  {
    CStringW path = Utf8ToWide(root.string().c_str());
    path.Replace(L'/', L'\\');
    return path + L"\\" + relative;
  }
  /// The same path in UTF-8, as the logs hold it.
  std::string Utf8Path(const wchar_t *relative) const { return WideToUtf8(Path(relative)).Data(); }

  /// Declares a log as the script's U line does: listed in the logs open now and in itself.
  CSetupLogFileItem &DeclareLog(const wchar_t *name, const wchar_t *keyName)
  {
    setup._currentLogs.push_back(name);
    CStringWArray linked = setup._currentLogs;
    linked.push_back(name);
    setup._logs.Add(std::make_unique<CSetupLogFileItem>(linked, name, L"UnInstall.exe", keyName, keyName, false));
    return *setup._logs[setup._logs.GetSize() - 1];
  }

  /// The bytes of the file at `relative`; empty when it cannot be read.
  std::string ReadBytes(const wchar_t *relative) const
  {
    std::ifstream in(FakeSetupPlatform::LocalPath(Path(relative)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const wchar_t *relative) const { return std::filesystem::exists(FakeSetupPlatform::LocalPath(Path(relative))); }
  void WriteFile(const wchar_t *relative, const std::string &bytes = "data") const
  {
    std::ofstream(FakeSetupPlatform::LocalPath(Path(relative)), std::ios::binary) << bytes;
  }
  void MakeFolder(const wchar_t *relative) const
  {
    std::filesystem::create_directories(FakeSetupPlatform::LocalPath(Path(relative)));
  }

  std::filesystem::path home; ///< the current folder when the test began
  std::filesystem::path root;
  FakeSetupPlatform platform;
  CSetupObject setup{platform};
};
