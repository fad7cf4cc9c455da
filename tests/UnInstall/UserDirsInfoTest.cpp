// Tests of the user's data folders: the P-line record, the profile configuration, the checked names, the final list.
#include "Setup/UnInstall/gameDirs.hpp"

#include <gtest/gtest.h>

#include "El/ParamFile/paramFile.hpp"
#include "tests/UnInstall/uninstallTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

using namespace uninstalltest;

namespace
{
// One case for CleanDataFolderName: the name as read, whether it must be accepted, and the cleaned
// name it must give. `clean` is compared only for accepted cases.
struct NameCase
{
  const char *name;
  bool accepted;
  const char *clean;
};

// Accepted names are relative. They lose only their surrounding blanks and tabs, and keep either
// separator and a trailing one. Rejected are empty or blank names, names of dots alone, any "." or
// ".." part, rooted, UNC and drive paths, a colon anywhere, wildcards, the characters < > | " and
// control characters.
const NameCase NameCases[] = {
  {"Saves", true, "Saves"},
  {"  Game Saves\t", true, "Game Saves"},
  {"Game\\Profiles", true, "Game\\Profiles"},
  {"Game/Profiles/", true, "Game/Profiles/"},
  {"My.Game", true, "My.Game"},
  {"", false, ""},
  {"   ", false, ""},
  {".", false, ""},
  {"..", false, ""},
  {" .. ", false, ""},
  {"...", false, ""},
  {". .", false, ""},
  {"..\\Other", false, ""},
  {"Game\\..\\..", false, ""},
  {"Game/../x", false, ""},
  {"Game\\.", false, ""},
  {"\\Saves", false, ""},
  {"/Saves", false, ""},
  {"\\\\server\\share", false, ""},
  {"C:\\Saves", false, ""},
  {"C:Saves", false, ""},
  {"Saves:stream", false, ""},
  {"Sav*", false, ""},
  {"Sav?s", false, ""},
  {"Sa<v>es", false, ""},
  {"Sa|ves", false, ""},
  {"Sa\"ves", false, ""},
  {"Sa\x01ves", false, ""},
};

// The path members are declared after `folder` and built from it, so they hold their values before
// the constructor body makes the folders.
class UserDirsInfoTest : public testing::Test
{
protected:
  // Makes the three folders and points the fake shell's My Documents and Local Application Data
  // answers at them, so every listed path lies inside the scratch folder.
  UserDirsInfoTest()
  {
    MakeFolder(install);
    MakeFolder(documents);
    MakeFolder(localAppData);
    platform.myDocuments = Utf8(documents);
    platform.localAppData = Utf8(localAppData);
  }

  /// The P lines as the replay's first pass gives them: newest first.
  void AddProfileLines(const wchar_t *configFile, std::vector<std::wstring> entries)
  {
    // Each entry line comes before its P line, and the M line naming the install folder comes
    // last. Until an M line gives a folder, no file is read and no names are found.
    for (const std::wstring &entry : entries) info.AddLine((L"E:" + entry).c_str());
    info.AddLine((std::wstring(L"P:") + configFile).c_str());
    info.AddLine((L"M:" + install).c_str());
  }

  // The form the listing uses for a folder below My Documents: the shell's path, a backslash, then
  // the name.
  std::string DocumentsDir(const char *name) { return Utf8(documents) + "\\" + name; }

  ScratchFolder folder{L"userDirs"};
  std::wstring install = folder / L"Games\\Dunmere";
  std::wstring documents = folder / L"My Documents";
  std::wstring localAppData = folder / L"Local Settings";
  // The main game's key is removed before and after each test, so GetMainGameDir answers empty
  // unless a test writes the value.
  ScratchKeys keys{{{HkeyLocalMachine, MainGameKey}}};
  FakeUninstallPlatform platform;
  // Takes its shell folders from `platform`, so clearing them there shows up in its listing.
  UserDirsInfo info{platform};
};
} // namespace

TEST(CleanDataFolderNameTest, NamesThatStayInsideTheDataFolder)
{
  for (const NameCase &c : NameCases)
  {
    RString clean;
    EXPECT_EQ(c.accepted, CleanDataFolderName(c.name, clean)) << "'" << c.name << "'";
    if (c.accepted)
    {
      EXPECT_EQ(RString(c.clean), clean) << c.name;
    }
  }
  RString clean;
  // A null name is rejected like an empty one.
  EXPECT_FALSE(CleanDataFolderName(nullptr, clean));
}

TEST_F(UserDirsInfoTest, TextConfigurationNamesTheFolderBelowMyDocuments)
{
  // EmptyDir's empty value fails the name check, so three entries give two names.
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\nMissionDir = \"Missions\";\nEmptyDir = \"\";\n");
  AddProfileLines(L"profile.cfg", {L"SaveDir", L"EmptyDir", L"MissionDir"});
  ASSERT_EQ(2, info.DirNames().Size());
  EXPECT_EQ(RString("Saves"), info.DirNames()[0]) << "in the order of the entry names";
  EXPECT_EQ(RString("Missions"), info.DirNames()[1]);

  // Only folders that exist are listed, each followed by a newline after a leading one. Missions
  // alone gives "\n<My Documents>\Missions\n".
  EXPECT_EQ(RString(), GetLeftoverDirsText(info)) << "neither folder exists";
  MakeFolder(documents + L"\\Missions");
  EXPECT_EQ(RString(("\n" + DocumentsDir("Missions") + "\n").c_str()), GetLeftoverDirsText(info));
}

TEST_F(UserDirsInfoTest, BinarizedConfigurationToo)
{
  {
    // The same entry in binarized form, to show a .bin configuration is read as well as a text
    // one.
    ParamFile config;
    config.Add("SaveDir", RString("Saves"));
    ASSERT_TRUE(config.SaveBin(Utf8(install + L"\\profile.bin").c_str()));
  }
  AddProfileLines(L"profile.bin", {L"SaveDir"});
  ASSERT_EQ(1, info.DirNames().Size());
  EXPECT_EQ(RString("Saves"), info.DirNames()[0]);
}

TEST_F(UserDirsInfoTest, MissingEntryOrUnreadableConfigurationNamesNothing)
{
  // Catches the reports made along the way, such as the one for the missing entry.
  RecordingFrame frame;
  WriteFile(install + L"\\profile.cfg", "OtherDir = \"Other\";\n");
  AddProfileLines(L"profile.cfg", {L"SaveDir"});
  EXPECT_EQ(0, info.DirNames().Size());

  // A separate object, so the first one's configuration cannot answer for the broken file.
  UserDirsInfo broken(platform);
  WriteFile(install + L"\\broken.cfg", "SaveDir = ;;; class {\n");
  for (const wchar_t *line : {L"E:SaveDir", L"P:broken.cfg"}) broken.AddLine(line);
  broken.AddLine((L"M:" + install).c_str());
  EXPECT_EQ(0, broken.DirNames().Size());
}

TEST_F(UserDirsInfoTest, TheLastConfigurationThatParsedNamesTheFoldersOfEveryEntrySoFar)
{
  RecordingFrame frame;
  WriteFile(install + L"\\a.cfg", "SaveDir = \"SavesA\";\nMissionDir = \"MissionsA\";\n");
  WriteFile(install + L"\\b.cfg", "SaveDir = \"SavesB\";\nMissionDir = \"MissionsB\";\n");
  WriteFile(install + L"\\broken.cfg", "SaveDir = ;;; class {\n");
  struct Step
  {
    const wchar_t *line;
    std::vector<const char *> names;
  };
  // Each line with the names expected right after it. Nothing is found before the M line gives the
  // folder. From then on, the last configuration read and parsed answers for every entry seen so
  // far. A missing or broken file keeps the previous answer, and an entry absent from the current
  // file adds nothing.
  const Step steps[] = {
    {L"E:SaveDir", {}},
    {L"P:a.cfg", {}},
    {nullptr, {"SavesA"}}, // the M line: all three known
    {L"P:b.cfg", {"SavesB"}},
    {L"E:MissionDir", {"SavesB", "MissionsB"}},
    {L"P:a.cfg", {"SavesA", "MissionsA"}},
    {L"P:missing.cfg", {"SavesA", "MissionsA"}},
    {L"P:broken.cfg", {"SavesA", "MissionsA"}},
    {L"E:OtherDir", {"SavesA", "MissionsA"}},
    {L"P:b.cfg", {"SavesB", "MissionsB"}},
  };
  for (const Step &step : steps)
  {
    // A null line stands for the M line naming the install folder.
    info.AddLine(step.line ? step.line : (L"M:" + install).c_str());
    std::vector<std::string> names;
    for (const RString &name : info.DirNames()) names.push_back(name.Data());
    EXPECT_EQ(std::vector<std::string>(step.names.begin(), step.names.end()), names)
      << (step.line ? Utf8(step.line) : "M line");
  }
  // Asked only at the end, the names are those of the last step.
  UserDirsInfo once(platform);
  for (const Step &step : steps) once.AddLine(step.line ? step.line : (L"M:" + install).c_str());
  ASSERT_EQ(2, once.DirNames().Size());
  EXPECT_EQ(RString("SavesB"), once.DirNames()[0]);
  EXPECT_EQ(RString("MissionsB"), once.DirNames()[1]);
}

TEST_F(UserDirsInfoTest, ManyEntryLinesReadTheConfigurationOnce)
{
  // Read again and searched for every name so far on each line, this takes minutes.
  constexpr int Count = 8000;
  std::string text;
  // Dir0 = "Saves0"; through Dir7999 = "Saves7999", one entry per line.
  for (int i = 0; i < Count; ++i) text += "Dir" + std::to_string(i) + " = \"Saves" + std::to_string(i) + "\";\n";
  WriteFile(install + L"\\profile.cfg", text);
  // Here the M and P lines come before the entries, the reverse of AddProfileLines' order.
  info.AddLine((L"M:" + install).c_str());
  info.AddLine(L"P:profile.cfg");
  for (int i = 0; i < Count; ++i) info.AddLine((L"E:Dir" + std::to_wstring(i)).c_str());
  // All 8000 names come back in the order of the E lines.
  ASSERT_EQ(Count, info.DirNames().Size());
  EXPECT_EQ(RString("Saves0"), info.DirNames()[0]);
  EXPECT_EQ(RString("Saves7999"), info.DirNames()[Count - 1]);
}

TEST_F(UserDirsInfoTest, EntriesAreLookedUpOnlyInTheConfigurationUsedAndOnce)
{
  // Searched in every configuration the lines take on the way, a log of many files and many
  // entries costs their product. Each look-up of a missing entry is reported, so the reports
  // count the look-ups.
  RecordingFrame frame;
  // a, b and c lack every entry asked for, so any look-up there would add reports.
  for (const wchar_t *name : {L"a.cfg", L"b.cfg", L"c.cfg"})
    WriteFile(install + L"\\" + name, "OtherDir = \"Other\";\n");
  WriteFile(install + L"\\last.cfg", "SaveDir = \"Saves\";\n");
  info.AddLine((L"M:" + install).c_str());
  for (const wchar_t *line :
    {L"E:SaveDir", L"P:a.cfg", L"E:MissionDir", L"P:b.cfg", L"E:MapDir", L"P:c.cfg", L"P:last.cfg"})
    info.AddLine(line);
  // Asked twice, so that a second look-up of the entries would show as extra reports.
  for (int ask = 0; ask < 2; ++ask)
  {
    ASSERT_EQ(1, info.DirNames().Size());
    EXPECT_EQ(RString("Saves"), info.DirNames()[0]);
  }
  std::vector<std::string> lookedUp;
  for (const std::string &text : frame.Texts())
    if (text.find("No entry") != std::string::npos) lookedUp.push_back(text);
  // Only last.cfg is searched, once for each missing entry: MissionDir and MapDir. SaveDir is
  // found there and reports nothing.
  ASSERT_EQ(2u, lookedUp.size());
  EXPECT_NE(std::string::npos, lookedUp[0].find("last.cfg.MissionDir")) << lookedUp[0];
  EXPECT_NE(std::string::npos, lookedUp[1].find("last.cfg.MapDir")) << lookedUp[1];
}

TEST_F(UserDirsInfoTest, OneFileSpelledManyWaysIsReadOnce)
{
  // Between two spellings another file is taken; each spelling then takes the file as first
  // read, where reading it again would give the changed text. The spellings of missing folders
  // all lead to the main game's file.
  std::wstring gameFolder = folder / L"Main Game";
  MakeFolder(gameFolder);
  MakeFolder(install + L"\\Saves");
  // The main game's folder is where a file missing from a spelling's folder is looked for.
  SetText(HkeyLocalMachine, MainGameKey, MainGameValue, gameFolder.c_str());
  WriteFile(install + L"\\other.cfg", "SaveDir = \"Other\";\n");
  struct Case
  {
    const char *name;
    std::wstring file;
    std::vector<std::pair<std::wstring, std::wstring>> spellings; ///< folder and file name
  } cases[] = {
    {"in the install folder", install + L"\\profile.cfg",
     {{install, L"profile.cfg"}, {install + L"\\.", L"profile.cfg"}, {install + L"\\..\\Dunmere", L"profile.cfg"},
      {install + L"/./", L".\\profile.cfg"}, {install + L"\\\\Saves\\..", L"profile.cfg"},
      {install, L"Saves\\..\\profile.cfg"}}},
    {"in the main game's folder", gameFolder + L"\\profile.cfg",
     {{gameFolder, L"profile.cfg"}, {folder / L"Nowhere", L"profile.cfg"}, {folder / L"Elsewhere", L"profile.cfg"},
      {gameFolder + L"\\", L"profile.cfg"}}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    UserDirsInfo dirs(platform);
    dirs.AddLine(L"E:SaveDir");
    WriteFile(c.file, "SaveDir = \"Saves\";\n");
    for (const auto &spelling : c.spellings)
    {
      // Another file in between, so the next answer cannot come from the configuration already
      // current.
      dirs.AddLine((L"M:" + install).c_str());
      dirs.AddLine(L"P:other.cfg");
      ASSERT_EQ(1, dirs.DirNames().Size());
      ASSERT_EQ(RString("Other"), dirs.DirNames()[0]);
      dirs.AddLine((L"M:" + spelling.first).c_str());
      dirs.AddLine((L"P:" + spelling.second).c_str());
      ASSERT_EQ(1, dirs.DirNames().Size()) << Utf8(spelling.first + L" " + spelling.second);
      EXPECT_EQ(RString("Saves"), dirs.DirNames()[0]) << Utf8(spelling.first + L" " + spelling.second);
      // Changes the file after its first read. Every later spelling must still give "Saves", the
      // text as first read.
      WriteFile(c.file, "SaveDir = \"Changed\";\n");
    }
  }
}

TEST_F(UserDirsInfoTest, ConfigurationFromTheMainGameFolder)
{
  std::wstring gameFolder = folder / L"Main Game";
  MakeFolder(gameFolder);
  WriteFile(gameFolder + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  SetText(HkeyLocalMachine, MainGameKey, MainGameValue, gameFolder.c_str());
  // The registry value comes back with a trailing backslash added.
  EXPECT_EQ(CStringW((gameFolder + L"\\").c_str()), GetMainGameDir(platform.removal));
  // profile.cfg is not in the install folder, so it is read from the main game's folder.
  AddProfileLines(L"profile.cfg", {L"SaveDir"});
  ASSERT_EQ(1, info.DirNames().Size());
  EXPECT_EQ(RString("Saves"), info.DirNames()[0]);
}

TEST_F(UserDirsInfoTest, NoConfigurationAnywhere)
{
  EXPECT_EQ(CStringW(), GetMainGameDir(platform.removal));
  // The key has no value and the install folder has no profile.cfg, so no file is read.
  AddProfileLines(L"profile.cfg", {L"SaveDir"});
  EXPECT_EQ(0, info.DirNames().Size());
  // An empty MAIN is no folder: the file is not looked for at the root of the drive.
  SetText(HkeyLocalMachine, MainGameKey, MainGameValue, L"");
  EXPECT_EQ(CStringW(), GetMainGameDir(platform.removal));
}

TEST_F(UserDirsInfoTest, LocalApplicationDataFolderAlone)
{
  // An A line names the folder below Local Application Data, which is listed only once it exists.
  info.AddLine(L"A:Dunmere");
  EXPECT_EQ(RString(), GetLeftoverDirsText(info));
  MakeFolder(localAppData + L"\\Dunmere");
  // Saves exists below My Documents, but no entry names it, so it is not listed.
  MakeFolder(documents + L"\\Saves");
  std::string local = Utf8(localAppData) + "\\Dunmere";
  EXPECT_EQ(RString(("\n" + local + "\n").c_str()), GetLeftoverDirsText(info));
}

TEST_F(UserDirsInfoTest, BothKindsListedLocalFirstAndDeleted)
{
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  AddProfileLines(L"profile.cfg", {L"SaveDir"});
  // A lower-case "a:" names the local folder as "A:" does.
  info.AddLine(L"a:Dunmere");
  MakeFolder(localAppData + L"\\Dunmere\\cache");
  WriteFile(localAppData + L"\\Dunmere\\cache\\x.bin");
  MakeFolder(documents + L"\\Saves\\Profile");
  WriteFile(documents + L"\\Saves\\Profile\\save1.sav");
  WriteFile(documents + L"\\Letter.txt");
  std::string local = Utf8(localAppData) + "\\Dunmere";
  // The local folder is listed before the My Documents one.
  EXPECT_EQ(RString(("\n" + local + "\n" + DocumentsDir("Saves") + "\n").c_str()), GetLeftoverDirsText(info));

  // Whole trees go, files included. The shell folders themselves and the other files in them stay.
  DeleteLeftoverDirs(info);
  EXPECT_FALSE(Exists(localAppData + L"\\Dunmere"));
  EXPECT_FALSE(Exists(documents + L"\\Saves"));
  EXPECT_TRUE(Exists(documents + L"\\Letter.txt"));
  EXPECT_TRUE(Exists(localAppData));
  EXPECT_EQ(RString(), GetLeftoverDirsText(info));
}

TEST_F(UserDirsInfoTest, UnsafeNamesAreNeverOfferedOrDeleted)
{
  WriteFile(install + L"\\profile.cfg",
    "Up = \"..\";\nSelf = \".\";\nBlank = \"   \";\nDeep = \"Saves\\..\\..\";\nRooted = \"\\Windows\";\n"
    "Drive = \"C:\\Windows\";\nOk = \"Saves\";\n");
  // Of these seven entries only Ok passes the name check.
  AddProfileLines(L"profile.cfg", {L"Up", L"Self", L"Blank", L"Deep", L"Rooted", L"Drive", L"Ok"});
  // The local name is checked too: ".." leaves it unset.
  info.AddLine(L"A:..");
  ASSERT_EQ(1, info.DirNames().Size());
  EXPECT_EQ(RString("Saves"), info.DirNames()[0]);
  EXPECT_EQ(RString(), info._localDirName);

  WriteFile(documents + L"\\Letter.txt");
  WriteFile(localAppData + L"\\settings.ini");
  EXPECT_EQ(RString(), GetLeftoverDirsText(info)) << "only the accepted name, which does not exist";
  DeleteLeftoverDirs(info);
  EXPECT_TRUE(Exists(documents + L"\\Letter.txt"));
  EXPECT_TRUE(Exists(localAppData + L"\\settings.ini"));
  EXPECT_TRUE(Exists(install + L"\\profile.cfg"));
}

TEST_F(UserDirsInfoTest, ShellFoldersThatCannotBeHadAreReportedAndSkipped)
{
  RecordingFrame frame;
  WriteFile(install + L"\\profile.cfg", "SaveDir = \"Saves\";\n");
  AddProfileLines(L"profile.cfg", {L"SaveDir"});
  info.AddLine(L"A:Dunmere");
  MakeFolder(localAppData + L"\\Dunmere");
  MakeFolder(documents + L"\\Saves");
  // The shell folders fail only now, after the folders and lines were set up.
  platform.myDocuments.clear();
  platform.localAppData.clear();
  // Drops the earlier reports, so only the listing's remain.
  frame.Clear();
  EXPECT_EQ(RString(), GetLeftoverDirsText(info));
  std::vector<std::string> texts = frame.Texts();
  // One report for each shell folder that fails, local first, each marked with its source file and
  // line.
  ASSERT_EQ(2u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("gameDirs.cpp(")) << texts[0];
  EXPECT_NE(std::string::npos, texts[0].find(") : Cannot access Local settings Application data")) << texts[0];
  EXPECT_NE(std::string::npos, texts[1].find(") : Cannot access My Documents")) << texts[1];
}

TEST(AppendCharIfMissingTest, OnlyWhenTheTextDoesNotEndWithIt)
{
  // Pairs of text and expected result: the character is added only when missing, and an empty text
  // gets it alone.
  const char *cases[][2] = {{"C:\\a", "C:\\a\\"}, {"C:\\a\\", "C:\\a\\"}, {"", "\\"}};
  for (auto &c : cases)
  {
    RString text(c[0]);
    AppendCharIfMissing(text, '\\');
    EXPECT_EQ(RString(c[1]), text) << c[0];
  }
}
