// Tests of the uninstall program's command line and of the names it derives from paths.
#include "Setup/UnInstall/uninstallCommandLine.hpp"

#include <gtest/gtest.h>

namespace
{
// One argument list and what ParseUninstallCommandLine should make of it.
struct CommandLineCase
{
  const char *name;
  CStringWArray args;
  bool upgradeMode;
  bool hasLog;
  const wchar_t *logPath;
};

// Only an argument that starts with "#@#" and has text after it names the log, and the last such
// argument counts. "-upgrade" counts in any letter case, but only as a whole argument.
const CommandLineCase CommandLineCases[] = {
  {"nothing: stage 1", {}, false, false, L""},
  {"as the setup program starts it", {L"#@#uninstall.log", L"-upgrade"}, true, true, L"uninstall.log"},
  {"the option in capitals", {L"-UPGRADE"}, true, false, L""},
  {"the mark alone is ignored", {L"#@#"}, false, false, L""},
  {"the last log counts", {L"#@#a.log", L"#@#C:\\Games\\X\\b.log"}, false, true, L"C:\\Games\\X\\b.log"},
  {"other arguments are ignored", {L"-upgradex", L"upgrade", L"#@", L"x#@#a.log"}, false, false, L""},
};

struct PathCase
{
  const wchar_t *path;
  const wchar_t *withLog;
  const wchar_t *folder;
};

// ReplaceExtension changes only the last name's extension and adds one where there is none; a dot
// in a folder name is no extension. FolderOfPath gives what comes before the last separator of
// either kind: "C:" for a file at a root, and empty text for a bare name.
const PathCase PathCases[] = {
  {L"C:\\Games\\X\\UnInstall.exe", L"C:\\Games\\X\\UnInstall.log", L"C:\\Games\\X"},
  {L"C:\\Temp\\STP1A2.tmp", L"C:\\Temp\\STP1A2.log", L"C:\\Temp"},
  {L"C:\\Games.X\\UnInstall", L"C:\\Games.X\\UnInstall.log", L"C:\\Games.X"},
  {L"/home/u/a.b.exe", L"/home/u/a.b.log", L"/home/u"},
  {L"uninstall.log", L"uninstall.log", L""},
  {L"C:\\x.log", L"C:\\x.log", L"C:"},
};
} // namespace

TEST(UninstallCommandLineTest, Arguments)
{
  for (const CommandLineCase &c : CommandLineCases)
  {
    UninstallCommandLine line = ParseUninstallCommandLine(c.args);
    EXPECT_EQ(c.upgradeMode, line.upgradeMode) << c.name;
    EXPECT_EQ(c.hasLog, line.hasLog) << c.name;
    EXPECT_EQ(CStringW(c.logPath), line.logPath) << c.name;
  }
}

TEST(UninstallCommandLineTest, LongLogPathIsKeptWhole)
{
  // A folder name of 300 letters puts the whole path past 300 characters.
  CStringW path = L"C:\\" + CStringW(L'a', 300) + L"\\UnInstall.log";
  UninstallCommandLine line = ParseUninstallCommandLine({L"#@#" + path});
  EXPECT_EQ(path, line.logPath) << "a cut path would name another log";
}

TEST(UninstallCommandLineTest, ExtensionAndFolder)
{
  for (const PathCase &c : PathCases)
  {
    EXPECT_EQ(CStringW(c.withLog), ReplaceExtension(c.path, L"log")) << c.path;
    EXPECT_EQ(CStringW(c.folder), FolderOfPath(c.path)) << c.path;
  }
}
