// Tests of the operating-system services both setup programs share: the own file, arguments,
// the temporary folder, whole-file reads and started programs, under wide and long names.
#include "Setup/WinApp/osServices.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
CStringW SystemProgram(const wchar_t *name)
{
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return CStringW(folder) + L"\\" + name;
}

/// Sets an environment variable for the test's time, then puts the old value back.
class ScopedVariable
{
public:
  ScopedVariable(const wchar_t *name, const std::wstring &value) : _name(name)
  {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    _had = size > 0;
    if (_had)
    {
      _old.resize(size);
      _old.resize(GetEnvironmentVariableW(name, &_old[0], size));
    }
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(_name, _had ? _old.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const wchar_t *_name;
  std::wstring _old;
  bool _had = false;
};

/// A folder name no ANSI code page holds whole, and a folder longer than MAX_PATH below the
/// current folder.
const wchar_t WideName[] = L"Gry \u0141\u00f3d\u017a \u30b2\u30fc\u30e0 \U0001F3AE";
std::filesystem::path LongFolder()
{
  return std::filesystem::current_path() / std::wstring(120, L'l') / std::wstring(120, L'm') / std::wstring(40, L'n');
}
} // namespace

TEST(OsServicesTest, OwnFileAndArguments)
{
  CStringW own = Win32ModuleFileName();
  wchar_t expected[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, expected, MAX_PATH);
  EXPECT_EQ(CStringW(expected), own);
  int count = 0;
  LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &count);
  ASSERT_NE(nullptr, argv);
  CStringWArray args = Win32ProgramArguments();
  ASSERT_EQ(static_cast<size_t>(count - 1), args.size()) << "the program's own name is not an argument";
  for (int i = 1; i < count; ++i) EXPECT_EQ(CStringW(argv[i]), args[i - 1]);
  LocalFree(argv);
}

TEST(OsServicesTest, TemporaryFolderOutsideTheCodePage)
{
  std::wstring folder = std::wstring(L"C:\\Temp\\") + WideName;
  ScopedVariable tmp(L"TMP", folder);
  EXPECT_EQ(CStringW(folder.c_str()) + L"\\", Win32TempFolder());
}

TEST(OsServicesTest, WholeFileReadsUnderWideAndLongNames)
{
  for (const std::filesystem::path &folder : {std::filesystem::current_path() / WideName, LongFolder()})
  {
    std::filesystem::path path = std::wstring(L"\\\\?\\") + (folder / L"data.bin").wstring();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string("a\0b", 3);
    std::string bytes = "kept";
    ASSERT_TRUE(Win32ReadWholeFile(path.c_str(), bytes)) << folder.wstring().size() << " chars";
    EXPECT_EQ(std::string("a\0b", 3), bytes);
    bytes = "kept";
    EXPECT_FALSE(Win32ReadWholeFile((folder / L"missing.bin").c_str(), bytes));
    EXPECT_EQ("kept", bytes) << "a failed read leaves the bytes alone";
  }
  std::filesystem::remove_all(WideName);
  std::filesystem::remove_all(std::wstring(L"\\\\?\\") + (std::filesystem::current_path() / std::wstring(120, L'l')).wstring());
}

TEST(OsServicesTest, StartedProgramsHandBackTheirExitCode)
{
  CStringW cmd = SystemProgram(L"cmd.exe");
  CStringW here = std::filesystem::current_path().c_str();
  unsigned long code = 0, error = 0;
  ASSERT_TRUE(Win32RunProcess(Win32ProcessStart(cmd, L"cmd.exe /c exit 7", here, CREATE_NO_WINDOW), code, error));
  EXPECT_EQ(7u, code);
  ASSERT_TRUE(Win32RunProcess(Win32ProcessStart(CStringW(), L"\"" + cmd + L"\" /c exit 0", CStringW(), 0), code, error))
    << "the program taken from the command line";
  EXPECT_EQ(0u, code);

  Win32ProcessStart kept(cmd, L"cmd.exe /c exit 3", here, CREATE_NO_WINDOW);
  Win32Process started;
  ASSERT_TRUE(Win32StartProcess(kept, started, error));
  EXPECT_NE(0u, started.processId);
  EXPECT_NE(0u, started.threadId);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process, 30000));
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeProcess(started.process, &exitCode));
  EXPECT_EQ(3u, exitCode);
  CloseHandle(started.thread);
  CloseHandle(started.process);

  EXPECT_TRUE(Win32StartDetached(Win32ProcessStart(cmd, L"cmd.exe /c exit 0", here, CREATE_NO_WINDOW), error));
  error = 0;
  EXPECT_FALSE(Win32RunProcess(Win32ProcessStart(here + L"\\NoSuchProgram.exe", L"x", here, 0), code, error));
  EXPECT_EQ(static_cast<unsigned long>(ERROR_FILE_NOT_FOUND), error);
  EXPECT_FALSE(Win32StartDetached(Win32ProcessStart(cmd, L"cmd.exe", here + L"\\no such folder", 0), error));
  EXPECT_NE(0u, error);
}
