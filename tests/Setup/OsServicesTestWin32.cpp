// Tests of the operating-system services both setup programs share: the own file, arguments,
// the temporary folder, whole-file reads and started programs, under wide and long names.
#include "Setup/WinApp/osServices.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "Setup/WinApp/fileAccessList.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
// Full path of a program in the system folder, so the started program does not depend on PATH.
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
  // With no buffer, GetEnvironmentVariableW returns the size including the terminator. The second
  // call returns the length without it, and the resize trims that char. A size of 0 means the
  // variable was not set, and the destructor then deletes it by passing nullptr. Only the name
  // pointer is kept, so the name must outlive the object.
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
  // No copies, so the old value is put back once.
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const wchar_t *_name;
  std::wstring _old;
  bool _had = false;
};

/// A folder name no ANSI code page holds whole.
const wchar_t WideName[] = L"Gry \u0141\u00f3d\u017a \u30b2\u30fc\u30e0 \U0001F3AE";

/// The test program's own work folder (other tests move the current folder), in the form
/// that takes paths past MAX_PATH.
std::wstring WorkFolder() { return L"\\\\?\\" + FolderOfPath(Win32ModuleFileName()).Str() + L"\\SetupTests.work"; }
} // namespace

// The own file name must match GetModuleFileNameW. The arguments are CommandLineToArgvW's list
// without its first item; that list is freed with LocalFree.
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

// TMP points at a folder with chars outside any ANSI code page. The result must keep them and add
// a trailing backslash.
TEST(OsServicesTest, TemporaryFolderOutsideTheCodePage)
{
  std::wstring folder = std::wstring(L"C:\\Temp\\") + WideName;
  ScopedVariable tmp(L"TMP", folder);
  EXPECT_EQ(CStringW(folder.c_str()) + L"\\", Win32TempFolder());
}

// One pass uses a folder with a wide name; the other nests 120+120+40 chars, which passes
// MAX_PATH. Both work only through the "\\?\" form of WorkFolder.
TEST(OsServicesTest, WholeFileReadsUnderWideAndLongNames)
{
  const std::vector<std::wstring> wide = {WideName};
  const std::vector<std::wstring> deep = {std::wstring(120, L'l'), std::wstring(120, L'm'), std::wstring(40, L'n')};
  for (const std::vector<std::wstring> &levels : {wide, deep})
  {
    std::wstring folder = WorkFolder();
    // folder grows by one level on each step, so after the loop it is the deepest folder.
    for (const std::wstring &level : levels) CreateDirectoryW((folder += L"\\" + level).c_str(), nullptr);
    std::wstring path = folder + L"\\data.bin";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << folder.size() << " chars";
    DWORD written = 0;
    // The written bytes include a NUL, to check that the read returns all three bytes.
    WriteFile(file, "a\0b", 3, &written, nullptr);
    CloseHandle(file);

    // Preset to "kept" so the test can tell that a success replaces the bytes and a failure leaves
    // them alone.
    std::string bytes = "kept";
    EXPECT_TRUE(Win32ReadWholeFile(path.c_str(), bytes)) << folder.size() << " chars";
    EXPECT_EQ(std::string("a\0b", 3), bytes);
    bytes = "kept";
    EXPECT_FALSE(Win32ReadWholeFile((folder + L"\\missing.bin").c_str(), bytes));
    EXPECT_EQ("kept", bytes) << "a failed read leaves the bytes alone";

    EXPECT_TRUE(DeleteFileW(path.c_str()));
    // Removes the deepest folder first, then cuts that level's name and its backslash to reach its
    // parent.
    for (size_t i = levels.size(); i > 0; --i)
    {
      EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
      folder.resize(folder.size() - levels[i - 1].size() - 1);
    }
  }
}

TEST(OsServicesTest, StartedProgramsHandBackTheirExitCode)
{
  CStringW cmd = SystemProgram(L"cmd.exe");
  // substr(4) drops the "\\?\" prefix; this plain folder is the started programs' work folder.
  CStringW here = WorkFolder().substr(4).c_str();
  unsigned long error = 0;
  Win32RunOutcome run = Win32RunProcess(Win32ProcessStart(cmd, L"cmd.exe /c exit 7", here, CREATE_NO_WINDOW));
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(7u, run.exitCode);
  // With an empty program path, the program is taken from the quoted first word of the command
  // line.
  run = Win32RunProcess(Win32ProcessStart(CStringW(), L"\"" + cmd + L"\" /c exit 0", CStringW(), 0));
  ASSERT_TRUE(run.ended) << "the program taken from the command line";
  EXPECT_EQ(0u, run.exitCode);
  // An exit code of -1 comes back as 0xFFFFFFFF, and ended is still true.
  run = Win32RunProcess(Win32ProcessStart(cmd, L"cmd.exe /c exit -1", here, CREATE_NO_WINDOW));
  ASSERT_TRUE(run.ended) << "a program that returned -1 has ended like any other";
  EXPECT_EQ(static_cast<unsigned long>(-1), run.exitCode);

  Win32ProcessStart kept(cmd, L"cmd.exe /c exit 3", here, CREATE_NO_WINDOW);
  // Win32StartProcess hands over both handles, which the caller waits on and must close.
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
  // A missing program is neither started nor ended, and the system's ERROR_FILE_NOT_FOUND is kept
  // in error.
  run = Win32RunProcess(Win32ProcessStart(here + L"\\NoSuchProgram.exe", L"x", here, 0));
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(static_cast<unsigned long>(ERROR_FILE_NOT_FOUND), run.error);
  // A missing work folder makes the detached start fail and sets error.
  EXPECT_FALSE(Win32StartDetached(Win32ProcessStart(cmd, L"cmd.exe", here + L"\\no such folder", 0), error));
  EXPECT_NE(0u, error);
}

// A new empty file is owned by the current user, so it is not yet limited to administrators. After
// Win32ProtectForAdministrators, Administrators owns it and the list names Administrators, System
// and Users, in that order. On a missing file both the read and the protection fail.
TEST(OsServicesTest, ALogsAccessListIsWrittenAndReadBack)
{
  std::wstring path = WorkFolder() + L"\\UnInstall.log";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  CloseHandle(file);
  FileAccessList list;
  ASSERT_TRUE(Win32ReadAccessList(path.c_str(), list));
  EXPECT_FALSE(OnlyAdministratorsCanChange(list)) << "a file made by this user is owned by it";

  ASSERT_TRUE(Win32ProtectForAdministrators(path.c_str())) << GetLastError();
  ASSERT_TRUE(Win32ReadAccessList(path.c_str(), list));
  // Wine takes the list and keeps none: it answers one made of the file's Unix permissions.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
  {
    EXPECT_FALSE(OnlyAdministratorsCanChange(list));
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    return;
  }
  EXPECT_EQ(AdministratorsSid, list.owner);
  EXPECT_TRUE(list.hasList);
  std::vector<std::string> named;
  for (const FileAccessEntry &entry : list.entries) named.push_back(entry.sid);
  EXPECT_EQ((std::vector<std::string>{AdministratorsSid, SystemSid, UsersSid}), named);
  EXPECT_TRUE(OnlyAdministratorsCanChange(list));

  EXPECT_FALSE(Win32ReadAccessList((path + L".missing").c_str(), list));
  EXPECT_FALSE(Win32ProtectForAdministrators((path + L".missing").c_str()));
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}
