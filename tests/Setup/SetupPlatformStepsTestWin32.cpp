// Tests of the Windows bodies of the step machine's operating-system calls (rights, the own
// program and command line, registry keys, started programs, version resources, folders and
// drives).
#include "Setup/Setup/Windows/setupPlatformSteps.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
/// The command processor of the system, and the system folder it lives in.
CStringW SystemFolder()
{
  // The zero-filled buffer leaves an empty string if GetSystemDirectoryW fails.
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return CStringW(folder);
}

CStringW FullPathOf(const wchar_t *relative)
{
  wchar_t full[MAX_PATH] = {};
  // The relative path is resolved against the process's current folder, so "." gives the absolute
  // folder that later serves as the started program's working folder.
  GetFullPathNameW(relative, MAX_PATH, full, nullptr);
  return CStringW(full);
}
} // namespace

TEST(SetupPlatformStepsTest, OwnProgramAndCommandLine)
{
  CStringW program = Win32ModuleFileName();
  EXPECT_GT(program.GetLength(), 0);
  // Compares the last 14 characters, the length of "SetupTests.exe", ignoring case, so the full
  // path may lie anywhere.
  EXPECT_EQ(0, program.Right(14).CompareNoCase(L"SetupTests.exe")) << program.GetString();
  // The arguments are what follows the program path (the test runner's own options, if any).
  CStringW arguments = Win32CommandLineArguments();
  // Both sides go through CommandLineArgumentsOf, so this checks that Win32CommandLineArguments
  // reads this process's own command line.
  EXPECT_EQ(CommandLineArgumentsOf(GetCommandLineW()), arguments);
  EXPECT_EQ(-1, arguments.Find(L"SetupTests.exe"));
}

TEST(SetupPlatformStepsTest, RightsAndRegistryKeys)
{
  // Depends on the account and system the tests run under.
  EXPECT_TRUE(Win32HasAdminRights()) << "Wine grants every right";
  EXPECT_TRUE(Win32RegistryKeyExists(HkeyLocalMachine, L"Software"));
  EXPECT_FALSE(Win32RegistryKeyExists(HkeyLocalMachine, L"Software\\GsSetupTests\\NoSuchKey"));
}

TEST(SetupPlatformStepsTest, RunAndWaitWaitsForTheProgram)
{
  std::filesystem::remove("ran.txt");
  CStringW folder = FullPathOf(L".");
  // The full path is the program to start, while the command line at 481 still begins with cmd.exe
  // as its first word.
  CStringW cmd = SystemFolder() + L"\\cmd.exe";
  CStringW error;
  int exitCode = -1;
  // The redirect writes ran.txt relative to the working folder that is passed in, so finding it
  // right after the return shows both the folder and the wait.
  ASSERT_TRUE(Win32RunAndWait(cmd, L"cmd.exe /c echo done>ran.txt", folder, error, exitCode)) << error.GetString();
  EXPECT_TRUE(std::filesystem::exists("ran.txt")) << "the program ran in the folder and ended before the return";
  EXPECT_EQ(0, exitCode);
  ASSERT_TRUE(Win32RunAndWait(cmd, L"cmd.exe /c exit 3", folder, error, exitCode)) << error.GetString();
  EXPECT_EQ(3, exitCode) << "the program's own code comes back";

  // A program that cannot be started makes the call return false and fills error.
  EXPECT_FALSE(Win32RunAndWait(folder + L"\\NoSuchProgram.exe", L"x", folder, error, exitCode));
  EXPECT_FALSE(error.IsEmpty()) << "the system's text for the error";
}

TEST(SetupPlatformStepsTest, WaitForProcess)
{
  // A null handle counts as already ended.
  EXPECT_TRUE(Win32WaitForProcess(nullptr, 80)) << "nothing to wait for";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::wstring line = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW((SystemFolder() + L"\\cmd.exe").GetString(), &line[0], nullptr, nullptr, FALSE,
    CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info));
  bool ended = false;
  // Each call waits with a limit of 80 and returns true once the process has ended; 200 tries
  // bound the total wait.
  for (int i = 0; i < 200 && !ended; ++i) ended = Win32WaitForProcess(info.hProcess, 80);
  EXPECT_TRUE(ended);
  // The handles from CreateProcessW are the caller's to close; the helper releases both.
  Win32CloseProcessHandles(info.hProcess, info.hThread);
}

TEST(SetupPlatformStepsTest, VersionsAndTheDirectXLibrary)
{
  uint32_t high = 0, low = 0;
  // kernel32.dll in the system folder carries a version resource, so a nonzero high part is
  // expected.
  EXPECT_TRUE(Win32FileProductVersion(SystemFolder() + L"\\kernel32.dll", high, low));
  EXPECT_NE(0u, high);
  EXPECT_FALSE(Win32FileProductVersion(L"NoSuchFile.exe", high, low));

  // Seeded with 7 and 9 so the test can see that a failed call leaves its outputs untouched.
  uint32_t version = 7, revision = 9;
  EXPECT_FALSE(Win32DirectXVersion(L"DirectX\\dsetup.dll", version, revision));
  EXPECT_EQ(7u, version) << "unchanged without the library";
  EXPECT_EQ(9u, revision);
  // A library without the export.
  EXPECT_FALSE(Win32DirectXVersion(SystemFolder() + L"\\kernel32.dll", version, revision));
}

TEST(SetupPlatformStepsTest, FoldersAndDrives)
{
  std::filesystem::remove_all("steps_folder");
  std::filesystem::create_directories("steps_folder/empty");
  std::ofstream("steps_folder/file.txt") << "x";
  EXPECT_TRUE(Win32IsAccessible(L"steps_folder"));
  EXPECT_FALSE(Win32IsAccessible(L"no_such_folder"));
  EXPECT_TRUE(Win32RemoveFolder(L"steps_folder\\empty"));
  // Removal is not recursive: a folder that still holds a file fails, and the file stays.
  EXPECT_FALSE(Win32RemoveFolder(L"steps_folder")) << "not empty";
  EXPECT_TRUE(std::filesystem::exists("steps_folder/file.txt"));

  std::vector<CStringW> roots = Win32DriveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_NE(roots.end(), std::find_if(roots.begin(), roots.end(), [](const CStringW &root) {
    return root.CompareNoCase(L"C:\\") == 0;
  }));
  EXPECT_EQ(L"", Win32VolumeLabel(L"Q:\\NoSuchDrive\\")) << "a drive that cannot be read has no label";
}

TEST(SetupPlatformStepsTest, ReplaceFilePutsTheNewFileInTheOldOnesPlace)
{
  std::filesystem::remove_all("steps_replace");
  std::filesystem::create_directories("steps_replace");
  std::ofstream("steps_replace/UnInstall.log") << "old";
  std::ofstream("steps_replace/UnInstall.log.new") << "new";
  // The old name now holds the new content and the .new name is gone.
  EXPECT_TRUE(Win32ReplaceFile(L"steps_replace\\UnInstall.log.new", L"steps_replace\\UnInstall.log"));
  EXPECT_FALSE(std::filesystem::exists("steps_replace/UnInstall.log.new"));
  std::string text;
  // Reads the first word only, which is enough for the one-word content.
  std::ifstream("steps_replace/UnInstall.log") >> text;
  EXPECT_EQ("new", text);

  // What a power cut would show cannot be tested here; a file that is not there replaces
  // nothing.
  EXPECT_FALSE(Win32ReplaceFile(L"steps_replace\\missing.new", L"steps_replace\\UnInstall.log"));
  std::filesystem::remove_all("steps_replace");
}
