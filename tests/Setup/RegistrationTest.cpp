// Registration: the Add/Remove Programs entries, application keys, file types and registry
// values written into the build's registry (in memory natively), with their log lines; and
// the rollback taking them away again.
#include <gtest/gtest.h>

#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "tests/Setup/installRecordSupport.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

namespace
{
// Parent key of the Add/Remove Programs entries. Each entry's key is this path with the log's key
// name appended.
const wchar_t Uninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// AppKey, RunKey and Extension are names only these tests use, and CleanRegistry deletes them
// before and after each test.
const wchar_t AppKey[] = L"Software\\GsRegistrationTest";
const wchar_t RunKey[] = L"Software\\GsRegistrationTestRun";
const wchar_t Extension[] = L".gsregtest";

// Fixture over a scratch install record and the shared registry. The helpers build logs, uninstall
// programs, file types and registry values in the setup object, call RegisterInstallation, and
// read back both the registry and the log lines.
class RegistrationTest : public InstallRecordFixture
{
protected:
  RegistrationTest() : InstallRecordFixture("registration")
  {
    // The fake's paths are relative to the current folder: the uninstall programs that
    // Register places land in the scratch folder, which goes with the test.
    std::filesystem::current_path(root);
    // The keys are also cleaned first, so keys left behind by a test that stopped early cannot
    // change this one.
    CleanRegistry();
    // A fixed install folder lets the expected paths be written out. _appKeys starts empty and the
    // tests add their own keys.
    setup._installFolder = L"C:\\Games\\X";
    setup._appKeys.clear();
  }
  ~RegistrationTest() override
  {
    CleanRegistry();
    // Under Windows the fake's drive paths are real ones: what Register placed goes again.
    std::error_code error;
    for (const std::filesystem::path &placed : placedPrograms)
    {
      // With an error_code, remove reports failure instead of throwing, so a folder that still
      // holds files simply stays.
      std::filesystem::remove(placed, error);
      if (placed.has_parent_path()) std::filesystem::remove(placed.parent_path(), error); // when empty
    }
  }

  static void CleanRegistry()
  {
    // Every key the tests write, under each of the three roots they use.
    for (const wchar_t *key : {L"GsGame", L"GsTools", L"GsQuoted"})
      DeleteRegistryTree(registry, HkeyLocalMachine, (std::wstring(Uninstall) + key).c_str(), true);
    DeleteRegistryTree(registry, HkeyLocalMachine, AppKey, true);
    DeleteRegistryTree(registry, HkeyLocalMachine, RunKey, true);
    DeleteRegistryTree(registry, HkeyCurrentUser, AppKey, true);
    for (const wchar_t *key : {Extension, L"GsReg.Save", L"GsReg.Other", L"GsReg.Class"})
      DeleteRegistryTree(registry, HkeyClassesRoot, key, true);
  }
  static std::wstring Text(RegistryRoot root, const std::wstring &key, const wchar_t *value)
  {
    std::wstring text;
    if (registry.ReadText(root, key.c_str(), value, 4096, text) != RemovalOk) return L"<none>";
    return text;
  }
  static uint32_t Number(const std::wstring &key, const wchar_t *value)
  {
    // 0xFFFFFFFF is kept when the value cannot be read, so a test can check that a number is gone.
    uint32_t number = 0xFFFFFFFF;
    registry.ReadNumber(HkeyClassesRoot, key.c_str(), value, number);
    return number;
  }
  static bool KeyExists(RegistryRoot root, const std::wstring &key)
  {
    // A key counts as existing when it opens for reading.
    return registry.OpenKey(root, key.c_str(), RemovalKeyRead) == RemovalOk;
  }
  /// The K line of the Add/Remove Programs entry of log "GsGame".
  static std::wstring ArpLine() { return std::wstring(L"K:") + Uninstall + L"GsGame"; }
  // The text lines of log `log`. Index 0 is the first log SystemLog made.
  std::vector<std::wstring> Entries(int log = 0) const
  {
    std::vector<std::wstring> entries;
    for (const CStringW &entry : setup._logs[log]->_entries) entries.push_back(entry.Str());
    return entries;
  }
  /// A log whose file name and key name are `name` + ".log" and `name`; a system log.
  void SystemLog(const wchar_t *name, const wchar_t *program, bool prefix)
  {
    // The file name is added to _currentLogs before the item is made, and the item is given
    // _currentLogs. The first test's K lines show which logs then receive an entry. `prefix` says
    // whether the uninstall program is appended to the install folder.
    std::wstring file = std::wstring(name) + L".log";
    setup._currentLogs.push_back(file.c_str());
    setup._logs.Add(std::make_unique<CSetupLogFileItem>(setup._currentLogs, file.c_str(), program, name, name, prefix));
    setup._systemLogs.push_back(file.c_str());
  }
  /// The installation registered, each log's uninstall program in place first.
  void Register()
  {
    // RegisterInstallation makes no entry whose uninstall program is missing. So each program is
    // first written at the path its entry will name: the install folder and program joined with no
    // separator, or the program alone.
    for (int i = 0; i < setup._logs.GetSize(); ++i)
    {
      const CSetupLogFileItem &log = *setup._logs[i];
      CStringW program = log._prefixInstallFolder ? setup._installFolder + log._uninstallProgram : log._uninstallProgram;
      Place(FakeSetupPlatform::LocalPath(program));
    }
    setup.RegisterInstallation();
  }
  /// A stand-in uninstall program at `local`, removed with the test.
  void Place(const std::filesystem::path &local)
  {
    // Makes any missing parent folders. The content does not matter, only that the file exists.
    if (local.has_parent_path()) std::filesystem::create_directories(local.parent_path());
    std::ofstream(local, std::ios::binary) << "exe";
    // Remembered so the destructor removes the file and, when it is empty, its folder.
    placedPrograms.push_back(local);
  }
  /// Another program's type GsReg.Other (described, with an open command and no icon); the
  /// extension's key names it when `owned`.
  static void OtherProgramsType(bool owned)
  {
    // With `owned`, the extension's default value names GsReg.Other. Without it, the type's keys
    // exist but no extension points at them.
    if (owned) registry.WriteText(HkeyClassesRoot, Extension, L"", L"GsReg.Other");
    registry.WriteText(HkeyClassesRoot, L"GsReg.Other", L"", L"Other program's save");
    registry.WriteText(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L"", L"other.exe \"%1\"");
  }
  void Registry(RegistryRoot root, const wchar_t *key, const wchar_t *name, const wchar_t *data)
  {
    // A string value as the script gives it. Register writes the values in list order.
    RegistryEntry entry;
    entry._root = root;
    entry._key = key;
    entry._valueName = name;
    entry._type = RegistryEntry::TypeString;
    entry._data = data;
    setup._registryValues.push_back(entry);
  }

  // One platform shared by all tests and static helpers. The tests also use it to lay out other
  // programs' keys directly.
  static IRemovalPlatform &registry;
  std::vector<std::filesystem::path> placedPrograms; ///< the files Place made
};

IRemovalPlatform &RegistrationTest::registry = DefaultRemovalPlatform();
} // namespace

TEST_F(RegistrationTest, AddRemoveProgramsEntriesGoIntoTheLogsThatListTheirFile)
{
  // GsGame's program starts with a backslash and GsTools' does not. Both are joined to the folder
  // exactly as they are.
  SystemLog(L"GsGame", L"\\UnInstall.exe", true);
  SystemLog(L"GsTools", L"UnInstall.exe", true);

  Register();

  std::wstring game = std::wstring(Uninstall) + L"GsGame", tools = std::wstring(Uninstall) + L"GsTools";
  EXPECT_EQ(Text(HkeyLocalMachine, game, L"UninstallString"), L"C:\\Games\\X\\UnInstall.exe");
  EXPECT_EQ(Text(HkeyLocalMachine, tools, L"UninstallString"), L"C:\\Games\\XUnInstall.exe")
    << "no separator is put between the folder and the program";
  EXPECT_EQ(Text(HkeyLocalMachine, game, L"DisplayName"), L"GsGame");
  // The first log holds the K lines of both entries, the second only its own.
  EXPECT_EQ(Entries(0), (std::vector<std::wstring>{L"K:" + game, L"K:" + tools}));
  EXPECT_EQ(Entries(1), (std::vector<std::wstring>{L"K:" + tools}));
}

TEST_F(RegistrationTest, AnEntryWhoseUninstallProgramIsNotThereIsNotMade)
{
  // GsGame's program is in the install folder; GsTools names one that was never installed, and
  // a quoted one is looked for without its quotation marks.
  SystemLog(L"GsGame", L"\\UnInstall.exe", true);
  SystemLog(L"GsTools", L"\\Tools\\UnInstall.exe", true);
  SystemLog(L"GsQuoted", L"\"UnInstall.exe\"", false);
  // Only these two programs exist: GsGame's in the install folder, and GsQuoted's, which is
  // unprefixed and so relative to the current folder. Register() is not used here, so GsTools'
  // program stays missing.
  Place(FakeSetupPlatform::LocalPath(L"C:\\Games\\X\\UnInstall.exe"));
  Place(FakeSetupPlatform::LocalPath(L"UnInstall.exe"));

  setup.RegisterInstallation();

  std::wstring game = std::wstring(Uninstall) + L"GsGame", tools = std::wstring(Uninstall) + L"GsTools";
  EXPECT_EQ(Text(HkeyLocalMachine, game, L"UninstallString"), L"C:\\Games\\X\\UnInstall.exe");
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, tools));
  // The quoted program was found without its quotation marks, but the UninstallString keeps them.
  EXPECT_EQ(Text(HkeyLocalMachine, std::wstring(Uninstall) + L"GsQuoted", L"UninstallString"), L"\"UnInstall.exe\"");
  EXPECT_EQ(Entries(1), (std::vector<std::wstring>{std::wstring(L"K:") + Uninstall + L"GsQuoted"}))
    << "the entry not made leaves no line in its log";
  ASSERT_EQ(1u, setup._warnings.size());
  // The warning names both the log's key and the full path that was looked for.
  EXPECT_NE(-1, setup._warnings[0].Find(L"GsTools"));
  EXPECT_NE(-1, setup._warnings[0].Find(L"C:\\Games\\X\\Tools\\UnInstall.exe"));
  EXPECT_EQ(ResultOK, setup._result) << "the installation goes on, with the warnings' exit code";
}

TEST_F(RegistrationTest, AnEntryOrKeyThatCannotBeMadeIsAWarningWithoutALogLine)
{
  // This platform refuses to create the listed keys. With platform.removal set to it,
  // RegisterInstallation writes through it.
  removaltest::RecordingRemovalPlatform refusing;
  platform.removal = &refusing;
  std::wstring game = std::wstring(Uninstall) + L"GsGame", tools = std::wstring(Uninstall) + L"GsTools";
  const std::wstring refusedKey = std::wstring(AppKey) + L"\\Refused";
  // Refused are GsGame's entry, the application key and the key of each of the three values.
  // GsTools' entry can still be made, and RunKey already exists through the shared registry before
  // Register runs.
  refusing.refusedCreates = {game, AppKey, refusedKey, RunKey};
  SystemLog(L"GsGame", L"\\UnInstall.exe", true);
  SystemLog(L"GsTools", L"UnInstall.exe", true);
  setup._appKeys.push_back(AppKey);
  // Registry values of the script: in a new key (a K line), in a key that was there (a V line),
  // under HKEY_CURRENT_USER (a U line).
  registry.WriteText(HkeyLocalMachine, RunKey, L"Theirs", L"their.exe");
  Registry(HkeyLocalMachine, refusedKey.c_str(), L"Path", L"x");
  Registry(HkeyLocalMachine, RunKey, L"Ours", L"game.exe");
  Registry(HkeyCurrentUser, AppKey, L"Name", L"Player");

  Register();

  // Only the entry that was made leaves a line; refused keys and values add none.
  EXPECT_EQ(Entries(0), (std::vector<std::wstring>{L"K:" + tools}));
  ASSERT_EQ(5u, setup._warnings.size()) << "the entry, the application key and the three values";
  EXPECT_NE(-1, setup._warnings[0].Find(L"GsGame"));
  // The warnings come in order: the entry, then the application key, then the values in script
  // order.
  EXPECT_NE(-1, setup._warnings[1].Find(AppKey));
  EXPECT_NE(-1, setup._warnings[2].Find(refusedKey.c_str()));
  EXPECT_EQ(ResultOK, setup._result) << "the installation goes on";
}

TEST_F(RegistrationTest, AnUninstallStringWithABlankIsQuoted)
{
  // Unquoted, Windows would try C:\Program.exe first when Add/Remove Programs starts it.
  SystemLog(L"GsGame", L"\\UnInstall.exe", true);
  // An install folder with blanks in it.
  setup._installFolder = L"C:\\Program Files\\Sample Game";

  Register();

  EXPECT_EQ(Text(HkeyLocalMachine, std::wstring(Uninstall) + L"GsGame", L"UninstallString"),
    L"\"C:\\Program Files\\Sample Game\\UnInstall.exe\"");
}

TEST_F(RegistrationTest, ApplicationKeysHoldTheInstallFolderWithoutItsTrailingBackslash)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  setup._appKeys.push_back(AppKey);
  const struct
  {
    const wchar_t *folder, *main;
  } cases[] = {{L"D:\\", L"D:\\"}, {L"D:\\Games\\", L"D:\\Games"}, {L"D:\\Games", L"D:\\Games"}};
  // A drive root keeps its backslash, and any other folder loses a trailing one.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << WideToUtf8(c.folder).Data());
    setup._installFolder = c.folder;
    // Register runs once per case on the same log, so its lines add up, and only the last line is
    // checked after the loop.
    Register();
    EXPECT_EQ(Text(HkeyLocalMachine, AppKey, L"MAIN"), c.main);
  }
  // The application key is logged as a K line after the Add/Remove Programs entry.
  EXPECT_EQ(Entries().back(), std::wstring(L"K:") + AppKey);
}

TEST_F(RegistrationTest, AFileTypeWritesItsThreeKeysAndTheirCLines)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // The format is extension, identifier, program under the install folder, icon index. The line
  // without colons makes nothing, as no key of it shows up in the log.
  setup._fileTypes = {L".gsregtest:GsReg.Save:bin\\game.exe:2", L"no colon"};

  Register();

  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Save");
  // The program's path is quoted, followed by "%1" in quotation marks.
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Save\\shell\\open\\command", L""),
    L"\"C:\\Games\\X\\bin\\game.exe\" \"%1\"");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Save\\DefaultIcon", L""), L"C:\\Games\\X\\bin\\game.exe,2");
  // The extension key was not there before, so it gets a C line just like the identifier's keys.
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{ArpLine(), L"C:.gsregtest", L"C:GsReg.Save", L"C:GsReg.Save\\shell",
                         L"C:GsReg.Save\\shell\\open", L"C:GsReg.Save\\shell\\open\\command", L"C:GsReg.Save\\DefaultIcon"}))
    << "every key the installation made, outermost first";
  // Replaying the log deletes each key that has a C line, so both trees go.
  setup.ReplayUninstallLog();
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Save"));
}

TEST_F(RegistrationTest, AVersionedFileTypeBecomesCurrentOnlyFromItsVersionOn)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // Another program registered the type with version 5 under its own identifier.
  registry.WriteText(HkeyClassesRoot, Extension, L"", L"GsReg.Other");
  // The extension names GsReg.Other and carries version 5. GsReg.Other has only an open command.
  registry.WriteNumber(HkeyClassesRoot, Extension, L"fileVersion", 5);
  registry.WriteText(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L"", L"other.exe");

  // The extended format adds an application name under AppsTable and a version. Version 2 is below
  // the 5 already there.
  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:1:GsOld:2"};
  Register();
  std::wstring old = std::wstring(Extension) + L"\\AppsTable\\GsOld";
  // A lower version only adds its AppsTable entry, with path, version and icon. The extension, its
  // version and GsReg.Other's command stay as they were.
  EXPECT_EQ(Text(HkeyClassesRoot, old, L""), L"C:\\Games\\X\\game.exe");
  EXPECT_EQ(Number(old, L"fileVersion"), 2u);
  EXPECT_EQ(Text(HkeyClassesRoot, old, L"defaultIcon"), L"C:\\Games\\X\\game.exe,1");
  EXPECT_EQ(Number(Extension, L"fileVersion"), 5u);
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Save")) << "the type keeps its identifier";

  // Version 7 is above the 5 already there, so this type becomes current.
  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:1:GsNew:7"};
  Register();
  // The extension's version rises to 7, but its identifier stays GsReg.Other, whose command and
  // icon now point at this program.
  EXPECT_EQ(Number(Extension, L"fileVersion"), 7u);
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"\"C:\\Games\\X\\game.exe\" \"%1\"");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\DefaultIcon", L""), L"C:\\Games\\X\\game.exe,1");
  // Each versioned registration is logged as an A line holding the extension and the application
  // name.
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{ArpLine(), L"A:.gsregtest:GsOld", L"A:.gsregtest:GsNew"}));
}

TEST_F(RegistrationTest, ANewVersionedFileTypeTakesItsIdentifierAndAFailedConditionSkipsItWhole)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // The seventh field is a condition. missing.exe does not exist, so the whole type is skipped.
  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:0:GsApp:3:missing.exe"};
  Register();
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  // Only the Add/Remove Programs line is logged; the type leaves nothing.
  EXPECT_EQ(Entries(), std::vector<std::wstring>{ArpLine()});

  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:0:GsApp:3"};
  Register();
  // With no extension key before, the type takes the identifier it names, GsReg.Save, and version
  // 3.
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Save");
  EXPECT_EQ(Number(Extension, L"fileVersion"), 3u);
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Save\\shell\\open\\command", L""), L"\"C:\\Games\\X\\game.exe\" \"%1\"");

  // The rollback takes the whole type away again.
  setup.ReplayUninstallLog();
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Save"));
}

TEST_F(RegistrationTest, AFileTypeOverAnotherProgramsExtensionIsGivenBackWhole)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // Another program owns the extension: its identifier, a value of its own, its command.
  OtherProgramsType(true);
  // Another program owns the extension, and this extra value of its own must survive.
  registry.WriteText(HkeyClassesRoot, Extension, L"Content Type", L"text/x-gs");
  setup._fileTypes = {L".gsregtest:GsReg.Save:game.exe:0"};

  Register();

  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Save");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{ArpLine(), L"R:.gsregtest::GsReg.Other", L"C:GsReg.Save",
                         L"C:GsReg.Save\\shell", L"C:GsReg.Save\\shell\\open", L"C:GsReg.Save\\shell\\open\\command",
                         L"C:GsReg.Save\\DefaultIcon"}))
    << "the extension that was there gets its previous identifier recorded, not a C line";

  setup.ReplayUninstallLog();
  // Replay writes the recorded identifier back. It leaves the extension's other value and the
  // other program's command as they were, and deletes only GsReg.Save's keys.
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other");
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L"Content Type"), L"text/x-gs");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe \"%1\"");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Save")) << "every key the installation made goes";
}

TEST_F(RegistrationTest, AValueThatALogLineCannotHoldIsLeftAsItIs)
{
  // A line break in another program's text would end the R line, and the rest would be read
  // as a line of its own.
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  OtherProgramsType(true);
  // The other program's command holds a CRLF. Logged as it is, its second half would read as an F
  // line.
  registry.WriteText(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L"", L"other.exe\r\nF:C:\\boot.ini");
  // This type names GsReg.Other itself, so the other program's command would be written over and
  // its old text recorded.
  setup._fileTypes = {L".gsregtest:GsReg.Other:game.exe:0"};

  Register();

  // That command is left as it was rather than replaced, and no log line holds a CR or LF.
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe\r\nF:C:\\boot.ini");
  for (const std::wstring &entry : Entries())
    EXPECT_EQ(entry.find_first_of(L"\r\n"), std::wstring::npos) << WideToUtf8(entry.c_str()).Data();
}

TEST_F(RegistrationTest, AVersionedFileTypeOverAnotherProgramsExtensionGivesItsCommandAndIconBack)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // Another program's type without "fileVersion".
  OtherProgramsType(true);
  // The extension has no "fileVersion", and this version-3 type takes it over.
  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:1:GsApp:3"};

  Register();

  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"\"C:\\Games\\X\\game.exe\" \"%1\"");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\DefaultIcon", L""), L"C:\\Games\\X\\game.exe,1");
  EXPECT_EQ(Text(HkeyClassesRoot, std::wstring(Extension) + L"\\AppsTable\\GsApp", L""), L"C:\\Games\\X\\game.exe");
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other") << "the type keeps its identifier";
  // The old command goes into an R line holding the key, an empty value name and the old data.
  // Keys that did not exist before get C lines.
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{ArpLine(), L"C:.gsregtest\\AppsTable", L"C:.gsregtest\\AppsTable\\GsApp",
                         L"R:GsReg.Other\\shell\\open\\command::other.exe \"%1\"", L"C:GsReg.Other\\DefaultIcon"}))
    << "no A line: its removal would delete the other program's keys";

  setup.ReplayUninstallLog();
  // Replay restores the command and deletes the icon and AppsTable keys. It leaves the other
  // program's description and the extension's identifier.
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, std::wstring(Extension) + L"\\AppsTable"));
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other", L""), L"Other program's save");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe \"%1\"");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Other\\DefaultIcon"));
}

TEST_F(RegistrationTest, AVersionedFileTypeNamingAnotherProgramsIdentifierGivesItBack)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // The extension is new, but the identifier it names is another program's.
  OtherProgramsType(false);
  setup._fileTypesEx = {L".gsregtest:GsReg.Other:game.exe:1:GsApp:3"};

  Register();

  // The new extension names GsReg.Other, and that type's command is replaced.
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"\"C:\\Games\\X\\game.exe\" \"%1\"");
  for (const std::wstring &entry : Entries())
    EXPECT_NE(entry.rfind(L"A:", 0), 0u) << "an A line's removal would delete the identifier's keys";

  setup.ReplayUninstallLog();
  // Replay removes the extension the installation made, gives GsReg.Other its command back,
  // deletes the icon it added and keeps the description.
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other", L""), L"Other program's save");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe \"%1\"");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Other\\DefaultIcon"));
}

TEST_F(RegistrationTest, AReinstallRecordsWhatTheFirstInstallationFoundAndMade)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  // A bare extension key (no identifier, no "fileVersion") of another program, with a value.
  registry.WriteText(HkeyClassesRoot, Extension, L"Content Type", L"text/x-gs");
  OtherProgramsType(false);
  // A plain type naming GsReg.Other and a versioned GsReg.Save are both registered on the same
  // extension.
  setup._fileTypes = {L".gsregtest:GsReg.Other:game.exe:0"};
  setup._fileTypesEx = {L".gsregtest:GsReg.Save:game.exe:1:GsApp:3"};
  Register();
  std::vector<std::wstring> first = Entries();
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L""), L"GsReg.Other");

  // The second installation over the first reads its log and records the same lines.
  std::string earlier = "Game\r\n";
  // The earlier log as text: a first line "Game", then each line of the first run, appended as
  // UTF-8 lines.
  for (const std::wstring &entry : first) AppendUtf8Line(earlier, entry.c_str());
  // A fresh record that has read only the earlier log, as a second setup run would start.
  setup._installationRecord = CInstallationRecord();
  setup._installationRecord.ReadEarlierLog(earlier);
  CSetupLogFileItem &log = *setup._logs[0];
  // The log item is rebuilt from its own settings, which leaves it without the first run's lines.
  log = CSetupLogFileItem(log._linkedLogs, log._fileName, log._uninstallProgram, log._keyName, log._displayName,
    log._prefixInstallFolder);
  Register();
  // The second run finds the keys the first one made, yet records what the first run found before
  // it, so its lines match the first run's.
  EXPECT_EQ(Entries(), first);

  // Replaying those lines returns the registry to its state before the first run: no identifier or
  // version on the extension, its Content Type kept, and GsReg.Other whole again without an icon.
  setup.ReplayUninstallLog();
  std::wstring none;
  EXPECT_EQ(registry.ReadText(HkeyClassesRoot, Extension, L"", 64, none), RemovalNotFound);
  EXPECT_EQ(Number(Extension, L"fileVersion"), 0xFFFFFFFFu);
  EXPECT_EQ(Text(HkeyClassesRoot, Extension, L"Content Type"), L"text/x-gs");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, std::wstring(Extension) + L"\\AppsTable"));
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other\\shell\\open\\command", L""), L"other.exe \"%1\"");
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, L"GsReg.Other\\DefaultIcon"));
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Other", L""), L"Other program's save");
}

TEST_F(RegistrationTest, RegistryValuesAreExpandedAndRecordedByTheirRoot)
{
  SystemLog(L"GsGame", L"UnInstall.exe", false);
  setup._appKeys.push_back(AppKey);
  // Another program's key, with a value of its own.
  registry.WriteText(HkeyLocalMachine, RunKey, L"Theirs", L"their.exe");
  // %(INSTALL_PATH) expands to the install folder, both here and inside the quoted command below.
  Registry(HkeyLocalMachine, AppKey, L"Path", L"%(INSTALL_PATH)\\bin");
  Registry(HkeyLocalMachine, RunKey, L"Ours", L"\"%(INSTALL_PATH)\\game.exe\" -tray");
  Registry(HkeyCurrentUser, AppKey, L"Name", L"Player");
  // A value under HKEY_CLASSES_ROOT is written but gets no log line, so replay leaves it in place.
  Registry(HkeyClassesRoot, L"GsReg.Class", L"", L"written, never removed");

  Register();

  EXPECT_EQ(Text(HkeyLocalMachine, AppKey, L"Path"), L"C:\\Games\\X\\bin");
  EXPECT_EQ(Text(HkeyLocalMachine, RunKey, L"Ours"), L"\"C:\\Games\\X\\game.exe\" -tray");
  EXPECT_EQ(Text(HkeyCurrentUser, AppKey, L"Name"), L"Player");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Class", L""), L"written, never removed");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{ArpLine(), std::wstring(L"K:") + AppKey, std::wstring(L"V:") + RunKey + L":Ours",
                         std::wstring(L"U:") + AppKey + L":Name"}))
    << "a key this installation made is recorded whole; a key that was there gets its value recorded";

  setup.ReplayUninstallLog();
  // The K line removes AppKey with its Path value. The V and U lines remove only their own values,
  // so the other program's value in RunKey stays.
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, AppKey));
  EXPECT_EQ(Text(HkeyLocalMachine, RunKey, L"Ours"), L"<none>");
  EXPECT_EQ(Text(HkeyLocalMachine, RunKey, L"Theirs"), L"their.exe") << "the other program's value stays";
  EXPECT_EQ(Text(HkeyCurrentUser, AppKey, L"Name"), L"<none>");
  EXPECT_EQ(Text(HkeyClassesRoot, L"GsReg.Class", L""), L"written, never removed");
}
