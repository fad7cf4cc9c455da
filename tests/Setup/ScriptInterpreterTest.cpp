// Tests of the script command interpreter: script lines in, settings and records out.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"

#include "tests/Setup/scriptTestSupport.hpp"

namespace
{
// Adds nothing to ScriptFixture; the tests below use its setup object, platform, Interpret and
// TearDown under their own suite name.
class ScriptInterpreterTest : public ScriptFixture
{
};

/// One script and what it must leave in the setup object. Every script but the failing ones
/// carries an L line, without which interpretation fails.
struct InterpreterCase
{
  // Passed to SCOPED_TRACE, so a failed expectation names the script it came from.
  const char *name;
  // Script lines in order; each is pushed and split on its own before ParseScript reads them all.
  std::vector<const wchar_t *> lines;
  // Runs only after ParseScript succeeded, given the object and the fake platform it reported to,
  // such as its message boxes and title product names.
  std::function<void(const CSetupObject &, const FakeSetupPlatform &)> check;
};

// The loop below gives each case a fresh platform and setup object, so members set by one script
// cannot carry into the next.
const InterpreterCase Cases[] = {
  {"commands, keys and words ignore letter case", {L"l:1", L"q:DirectX:Silent"},
    [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(1, s._directXMode); }},
  {"a directx value outside the three words keeps the dialog", {L"L:1", L"Q:directx:sometimes"},
    [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(0, s._directXMode); }},
  {"directx no", {L"L:1", L"Q:directx:NO"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(2, s._directXMode); }},
  {"yes and no settings",
    {L"L:1", L"Q:welcome:no", L"Q:license:Yes", L"Q:harddest:yes", L"Q:showresultok:no", L"Q:createVersionFile:yes",
      L"Q:forceinstall:silent", L"Q:openAL:no"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // "welcome:no" clears a flag that is true by default, as the case with "maybe" shows.
      EXPECT_FALSE(s._showWelcome);
      EXPECT_TRUE(s._showLicense);
      EXPECT_TRUE(s._hardDest);
      EXPECT_FALSE(s._showResultOk);
      EXPECT_TRUE(s._createVersionFile);
      // The word silent gives forceinstall the value 2; "never" leaves 0, as the next case shows.
      EXPECT_EQ(2, s._forceInstall);
      EXPECT_FALSE(s._installOpenAL);
    }},
  {"other words leave the defaults", {L"L:1", L"Q:welcome:maybe", L"Q:forceinstall:never", L"Q:openAL:yes", L"Q:unknownkey:no"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      EXPECT_TRUE(s._showWelcome);
      EXPECT_EQ(0, s._forceInstall);
      // For openAL, "no" clears the flag and "silent" sets it again; "yes" is not one of its words
      // and changes nothing.
      EXPECT_TRUE(s._installOpenAL) << "openAL knows only no and silent";
    }},
  {"openAL silent", {L"L:1", L"Q:openAL:no", L"Q:openal:Silent"},
    [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_TRUE(s._installOpenAL); }},
  {"info and allusers look for their word in the case written", {L"L:1", L"Q:info:Yes", L"Q:allusers:No"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // info and allusers look for their word as written, so "Yes" with a capital leaves info off
      // and "No" leaves allusers on.
      EXPECT_FALSE(s._showInfo);
      EXPECT_TRUE(s._showAllUsers);
    }},
  {"info and allusers anywhere in the value", {L"L:1", L"Q:info:oh yes", L"Q:allusers:none"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      EXPECT_TRUE(s._showInfo);
      // "oh yes" and "none" hold "yes" and "no" somewhere in the value, so both settings change.
      EXPECT_FALSE(s._showAllUsers);
    }},
  {"a Q line needs a value", {L"L:1", L"Q:welcome"},
    [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_TRUE(s._showWelcome); }},
  {"collected values keep their colons",
    {L"L:1", L"Q:gameexplorer:game.gdf.dll", L"Q:geplaytask:Play:game.exe:-x", L"Q:gesupporttask:Web:http://x",
      L"Q:filetype:.sav:Save:game.exe", L"Q:filetypeex:.rpt", L"Q:firewall:Game:game.exe", L"Q:firewall:Server:server.exe"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      EXPECT_EQ(L"game.gdf.dll", s._gameExplorerGdf);
      // The value is everything after the key, so "Play:game.exe:-x" stays one entry; two firewall
      // lines give two entries in script order.
      EXPECT_EQ(CStringWArray{L"Play:game.exe:-x"}, s._gePlayTasks);
      EXPECT_EQ(CStringWArray{L"Web:http://x"}, s._geSupportTasks);
      EXPECT_EQ(CStringWArray{L".sav:Save:game.exe"}, s._fileTypes);
      EXPECT_EQ(CStringWArray{L".rpt"}, s._fileTypesEx);
      EXPECT_EQ((CStringWArray{L"Game:game.exe", L"Server:server.exe"}), s._firewallApps);
    }},
  {"registry values parse, bad ones are dropped",
    {L"L:1", L"Q:registry:Path:String:HKCU:Software\\Game:%(INSTALL_PATH)\\game.exe:x", L"Q:registry:Level:dword:hklm:Software\\Game:1"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // The dword line is refused as RegistryEntry takes only string values; the string line's
      // data is its last field, so ":x" stays in it.
      ASSERT_EQ(1u, s._registryValues.size());
      EXPECT_EQ(HkeyCurrentUser, s._registryValues[0]._root);
      EXPECT_EQ(L"Software\\Game", s._registryValues[0]._key);
      EXPECT_EQ(L"%(INSTALL_PATH)\\game.exe:x", s._registryValues[0]._data);
    }},
  {"version: one field each", {L"L:1", L"Q:version:1.5:Please update: now"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // version takes one colon-separated field for each part: "1.5:Please update: now" gives
      // "1.5" and "Please update", and " now" is kept nowhere.
      EXPECT_TRUE(s._versionRequired);
      EXPECT_EQ(L"1.5", s._requiredVersion);
      EXPECT_EQ(L"Please update", s._versionMessage);
    }},
  {"program-wide settings", {L"L:1", L"Q:langprefix:SHORT", L"Q:testVolumeLabel:no"},
    [](const CSetupObject &, const FakeSetupPlatform &) {
      // These are globals rather than members, so the check ignores both arguments.
      EXPECT_EQ(ShortLanguageSuffixes, GLanguageSuffixTable);
      EXPECT_FALSE(GTestVolumeLabel);
    }},
  {"texts of a line keep their colons",
    {L"L:1", L"B:lists:check.lst", L"G:Kestrava: Games", L"J:Game: Gold", L"M:C:\\game\\update.exe", L"R:Software\\A:B", L"R:Software\\C"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // For B, G, J, M and R the text is everything after the command, so "lists:check.lst" and
      // "Software\\A:B" keep their colons.
      EXPECT_EQ(L"lists:check.lst", s._checkFileListName);
      EXPECT_EQ(L"Kestrava: Games", s._programGroup);
      EXPECT_EQ(L"Game: Gold", s._jText);
      EXPECT_EQ(L"C:\\game\\update.exe", s._afterUpdateProgram);
      EXPECT_EQ((CStringWArray{L"Software\\A:B", L"Software\\C"}), s._appKeys);
    }},
  {"without an R line the default application key", {L"L:1"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // Without any R line the key list holds one default; with no C line there is no current
      // disc.
      EXPECT_EQ(CStringWArray{L"Software\\Kestrava Interactive"}, s._appKeys);
      EXPECT_EQ(nullptr, s._currentDisc);
    }},
  {"the A line names the product and makes the open logs system logs",
    {L"L:1", L"U:D:game.exe:Game:The Game", L"A:Game: Gold", L"U:D:tools.exe:Tools:Tools"},
    [](const CSetupObject &s, const FakeSetupPlatform &p) {
      // Only the logs open when A is read, here game.log, become system logs; tools.log is
      // declared after it and is not one. The platform receives the name once.
      EXPECT_EQ(L"Game: Gold", GProductName);
      EXPECT_EQ(CStringWArray{L"game.log"}, s._systemLogs);
      ASSERT_EQ(1u, p.titleProductNames.size());
      EXPECT_EQ(L"Game: Gold", p.titleProductNames[0]);
    }},
  {"T lines", {L"L:1", L"T:R"}, [](const CSetupObject &s, const FakeSetupPlatform &) {
      // With two fields, "T:R" names the file R; R counts as the option only in a three-field
      // line.
      EXPECT_EQ(L"R", s._targetFile) << "two fields: the file named R, a soft requirement";
      EXPECT_FALSE(s._targetFileRequired);
    }},
  {"T line with option R", {L"L:1", L"T:r:game.exe", L"T:x:y:z"}, [](const CSetupObject &s, const FakeSetupPlatform &) {
      EXPECT_EQ(L"game.exe", s._targetFile);
      // "T:x:y:z" has four fields and is ignored, leaving game.exe from the line before.
      EXPECT_TRUE(s._targetFileRequired) << "a line of another form is ignored";
    }},
  {"Z line", {L"L:1", L"Z:TRUE"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_TRUE(s._setupModeMessage); }},
  {"Z line other than true", {L"L:1", L"Z:yes"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_FALSE(s._setupModeMessage); }},
  {"at most ten finish actions, kept as written",
    {L"L:1", L"E:0:0:a.exe", L"o:1:0:readme.txt|Read me", L"W:0:0:b.exe", L"E:4", L"E:5", L"E:6", L"E:7", L"E:8", L"E:9", L"E:10", L"E:11"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // Twelve finish lines of kinds E, o and W give ten entries: the first ten in script order,
      // stored unchanged, so index 9 is "E:10".
      ASSERT_EQ(10u, s._finishActions.size());
      EXPECT_EQ(L"o:1:0:readme.txt|Read me", s._finishActions[1]);
      EXPECT_EQ(L"E:10", s._finishActions[9]);
    }},
  {"a U line declares a log", {L"L:1", L"U:Delete:game.exe:Game:The Game: Gold"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // "U:Delete:game.exe:Game:The Game: Gold" names the log after the program with .log, keeps
      // the colon in the display name, and makes the log current.
      ASSERT_EQ(1, s._logs.GetSize());
      const CSetupLogFileItem &log = *s._logs[0];
      EXPECT_EQ(L"game.log", log._fileName);
      EXPECT_TRUE(log._prefixInstallFolder);
      EXPECT_EQ(L"game.exe", log._uninstallProgram);
      EXPECT_EQ(L"Game", log._keyName);
      EXPECT_EQ(L"The Game: Gold", log._displayName);
      EXPECT_EQ((CStringWArray{L"game.log", L"game.log"}), log._linkedLogs);
      EXPECT_EQ(CStringWArray{L"game.log"}, s._currentLogs);
    }},
  {"nested logs and U:N", {L"L:1", L"U:x:UnInstall.exe:Game:Game", L"U:x:.hidden:K:N", L"U:x:plain:K:N", L"u:n", L"U:N"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // Three nested U lines open three logs, and the linked list of the innermost runs from the
      // outermost; "u:n" then "U:N" close two, leaving UnInstall.log current.
      ASSERT_EQ(3, s._logs.GetSize());
      EXPECT_FALSE(s._logs[0]->_prefixInstallFolder);
      EXPECT_EQ(L"UnInstall.log", s._logs[0]->_fileName);
      EXPECT_EQ(L".hidden.log", s._logs[1]->_fileName);
      EXPECT_EQ(L"plain.log", s._logs[2]->_fileName);
      EXPECT_EQ((CStringWArray{L"UnInstall.log", L".hidden.log", L"plain.log", L"plain.log"}), s._logs[2]->_linkedLogs);
      EXPECT_EQ(CStringWArray{L"UnInstall.log"}, s._currentLogs);
    }},
  {"U:N on no open log", {L"L:1", L"U:N"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_TRUE(s._currentLogs.empty()); }},
  {"the other U forms",
    {L"L:1", L"U:Setup:game.exe:Game:Name", L"U:F:C:\\x.tmp", L"U:P:P:profile:dirs", L"U:U:new.txt:old.txt", L"U:U:a:b:c",
      L"U:Q:short"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // "Setup" begins with S, so the rest of the line goes to the temp folders and no log is
      // declared; "U:Q:short" adds nothing.
      EXPECT_EQ(CStringWArray{L"game.exe:Game:Name"}, s._tempFolders) << "an option beginning with S";
      EXPECT_EQ(CStringWArray{L"C:\\x.tmp"}, s._tempFiles);
      EXPECT_EQ(CStringWArray{L"P:profile:dirs"}, s._profileTexts);
      // "U:U:a:b:c" has five fields and is ignored, so the four-field line's values remain.
      EXPECT_EQ(L"new.txt", s._upgradeNewFile) << "U:U with other than 4 fields is ignored";
      EXPECT_EQ(L"old.txt", s._upgradeOldMarker);
      EXPECT_EQ(0, s._logs.GetSize());
    }},
  {"the L line reads C integers", {L"L:0x10"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(16, s._totalSize); }},
  {"octal", {L"L:017"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(15, s._totalSize); }},
  {"64 bits", {L"L:12345678901234"}, [](const CSetupObject &s, const FakeSetupPlatform &) { EXPECT_EQ(12345678901234LL, s._totalSize); }},
  {"C lines make discs that later items come from",
    {L"L:1", L"F:before.txt:before.txt", L"C:DISC1:disc1.id:data:files", L"F:a.txt:a.txt"},
    [](const CSetupObject &s, const FakeSetupPlatform &) {
      // The disc's folder is its last field and keeps its colon; before.txt precedes the C line
      // and has no disc, a.txt follows it and takes it.
      ASSERT_EQ(1, s._discs.GetSize());
      EXPECT_EQ(L"DISC1", s._discs[0]->_label);
      EXPECT_EQ(L"disc1.id", s._discs[0]->_markerFile);
      EXPECT_EQ(L"data:files", s._discs[0]->_folder);
      ASSERT_EQ(2, s._fileItems.GetSize());
      EXPECT_EQ(nullptr, s._fileItems[0]->_disc);
      EXPECT_EQ(s._discs[0], s._fileItems[1]->_disc);
      EXPECT_EQ(nullptr, s._currentDisc) << "none after the last line";
    }},
  {"comments, empty commands and slashes", {L"L:1", L"; a comment", L":no command", L"//:// a comment"},
    [](const CSetupObject &, const FakeSetupPlatform &p) { EXPECT_TRUE(p.boxes.empty()); }},
};
} // namespace

TEST_F(ScriptInterpreterTest, LinesIntoSettingsAndRecords)
{
  for (const InterpreterCase &c : Cases)
  {
    SCOPED_TRACE(c.name);
    // Declared outside the inner block so it outlives the object, which is built from it.
    FakeSetupPlatform fake;
    {
      // The inner block destroys the object before TearDown runs.
      CSetupObject object(fake);
      for (const wchar_t *line : c.lines)
      {
        object._scriptLines.push_back(line);
        // The index is that of the line just pushed, so the push has to come before the split.
        object.SplitScriptLine(static_cast<int>(object._scriptLines.size()) - 1);
      }
      // ASSERT_TRUE returns from the whole test body, so a script that fails here skips every case
      // after it.
      ASSERT_TRUE(object.ParseScript());
      c.check(object, fake);
    }
    // Runs after each case, as the framework calls TearDown only once for the whole loop.
    TearDown();
  }
}

// Each script is refused: no L line, an L line of 0 or without a number, or a C line with fewer
// than four fields.
TEST_F(ScriptInterpreterTest, ScriptsThatFail)
{
  struct Case
  {
    const char *name;
    std::vector<const wchar_t *> lines;
  } cases[] = {
    {"no L line", {L"A:Game", L"Q:welcome:no"}},
    {"only comments", {L"; nothing", L"; at all"}},
    {"a total size of 0", {L"L:0"}},
    {"an L line without a number", {L"L:lots"}},
    {"a C line with fewer than 4 fields", {L"L:1", L"C:DISC1:disc1.id"}},
  };
  for (const Case &c : cases)
  {
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    for (const wchar_t *line : c.lines)
    {
      object._scriptLines.push_back(line);
      object.SplitScriptLine(static_cast<int>(object._scriptLines.size()) - 1);
    }
    EXPECT_FALSE(object.ParseScript()) << c.name;
  }
}

TEST_F(ScriptInterpreterTest, UnrecognizedLinesAreShownWithDebugOnly)
{
  // With _debug set, each unrecognized line produces one MbOk box holding the warning and the
  // line.
  setup._debug = true;
  // K is no command, and "/x" and "/x:y" lack a second field beginning with /, while "//:/fine"
  // has one; these give the three boxes expected.
  ASSERT_TRUE(Interpret({L"L:1", L"K:what:is this", L"/x", L"/x:y", L"//:/fine", L"; fine"}));
  ASSERT_EQ(3u, platform.boxes.size());
  EXPECT_EQ(L"Warning: The following setup.dat line was not recognized as command\n\nK:what:is this", platform.boxes[0].text);
  EXPECT_EQ(MbOk, platform.boxes[0].type);
  EXPECT_EQ(L"Warning: The following setup.dat line was not recognized as command\n\n/x", platform.boxes[1].text)
    << "a line beginning with / needs a second field beginning with /";
  EXPECT_EQ(L"Warning: The following setup.dat line was not recognized as command\n\n/x:y", platform.boxes[2].text);

  // A separate object on its own platform without _debug takes the same unrecognized K line and
  // shows nothing.
  FakeSetupPlatform quiet;
  CSetupObject object(quiet);
  object._scriptLines = {L"L:1", L"K:what"};
  object.SplitScriptLine(0);
  object.SplitScriptLine(1);
  EXPECT_TRUE(object.ParseScript());
  EXPECT_TRUE(quiet.boxes.empty()) << "without -debug";
}

TEST_F(ScriptInterpreterTest, FieldsAreSplitBeforeMacrosAreExpanded)
{
  {
    // The table's GROUP value holds a colon, the case the split order matters for.
    std::ofstream out("interpreter.csv", std::ios::binary | std::ios::trunc);
    out << "LANGUAGE,English\nGROUP,\"Games: Gold\"\n";
  }
  GCurrentLanguage = "English";
  ASSERT_TRUE(LoadStringtable("global", "interpreter.csv", 0.0f, true, nullptr));
  // $GROUP expands to "Games: Gold"; fields are split before expansion, so the line has three
  // fields, not four.
  setup._scriptLines = {L"G:$GROUP:%0"};
  setup.SplitScriptLine(0);
  // Clearing the table and language right after the split still leaves the expanded text in
  // _lineFields.
  ClearStringtables();
  GCurrentLanguage = RString();
  ASSERT_EQ(1u, setup._lineFields.size());
  EXPECT_EQ((CStringWArray{L"G", L"Games: Gold", L"%0"}), setup._lineFields[0])
    << "a colon from a macro splits no field; %0 stays for the message boxes";
}
