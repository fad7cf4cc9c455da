// Tests of loading the installation script: signature check with the built-in key, lines and
// fields, and the game's lock that the preparation takes once the script is read. The scripts are signed by the signscript tool with the build's script key, or with
// another key made for these tests (both by openssl at build time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "El/QStream/qOStream.hpp"
#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "El/QStream/serializeBin.hpp"
#include "Setup/Common/exitCodes.hpp"
#include "Setup/Common/gameLockTesting.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/Script/scriptSignature.hpp"
#include "Setup/Setup/Steps/setupStartUp.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "tests/Setup/scriptTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// The script most loader tests sign: a UTF-8 byte-order mark, two header lines, an empty line and
// an F line holding a two-byte UTF-8 character, each ended by CR LF, so one load checks mark
// skipping, empty-line dropping and conversion together.
const std::string Script = "\xEF\xBB\xBF" "A:Game: Gold\r\nL:1000\r\n\r\nF:a.txt:b\xC3\xA9.txt\r\n";

// Returns the file's raw bytes; a file that cannot be opened gives an empty string, as nothing is
// inserted into the buffer.
std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary and truncating, so exactly these bytes reach the disk with no line-end translation, which
// the signature over them depends on.
void WriteFile(const std::string &path, const std::string &bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ScriptLoaderTest : public ScriptFixture
{
protected:
  // Every test here signs a script, so without a build signing key the whole fixture is skipped
  // rather than failing; leftovers from an earlier run are removed first.
  void SetUp() override
  {
    if (std::string(SETUP_SCRIPT_SIGNING_KEY).empty()) GTEST_SKIP() << "the build has no signing key for its script key";
    std::remove("setup.dat");
    std::remove("setup.dat.vxsign");
    setup._scriptPath = L".\\setup.dat";
    // The read-error text names the path through %1; ExpectRefused finds the path in the box text
    // only because this entry is loaded.
    WriteFile("loader.csv", "LANGUAGE,English\nSETUP_STR_ERR_FILE_READ,\"Cannot read %1.\"\n");
    GCurrentLanguage = "English";
    ASSERT_TRUE(LoadStringtable("global", "loader.csv", 0.0f, true, nullptr));
  }
  void TearDown() override
  {
    // Base teardown runs first, then the string tables and the language are reset so the next
    // test's own table is the only one loaded.
    ScriptFixture::TearDown();
    ClearStringtables();
    GCurrentLanguage = RString();
    std::remove("loader.csv");
    std::remove("setup.dat");
    std::remove("setup.dat.vxsign");
  }

  /// Writes `bytes` as setup.dat with its signature by `key` (the build's script key by default).
  static void WriteSignedScript(const std::string &bytes, const char *key = SETUP_SCRIPT_SIGNING_KEY)
  {
    WriteFile("setup.dat", bytes);
    // signscript writes setup.dat.vxsign beside the script; a nonzero exit stops the test, since
    // an unsigned script would make later expectations fail for the wrong reason.
    std::string command = std::string(GS_TOOLS_DIR) + "/signscript " + key + " setup.dat";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
  }

  /// The load failed with the message naming `path`, and nothing was loaded.
  void ExpectRefused(const wchar_t *path, int result)
  {
    EXPECT_FALSE(setup.LoadScript());
    // Exactly one box: a second one would mean the loader reported the same failure twice or went
    // on after it.
    ASSERT_EQ(1u, platform.boxes.size());
    EXPECT_NE(-1, platform.boxes[0].text.Find(path)) << "names " << WideToUtf8(path).Data();
    EXPECT_EQ(result, setup._result);
    // A refused script leaves neither lines nor fields behind, so no later step can act on part of
    // it.
    EXPECT_TRUE(setup._scriptLines.empty());
    EXPECT_TRUE(setup._lineFields.empty());
  }
};
} // namespace

TEST_F(ScriptLoaderTest, ASignedScriptIsLoaded)
{
  WriteSignedScript(Script);
  ASSERT_TRUE(setup.LoadScript());
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ((CStringWArray{L"A:Game: Gold", L"L:1000", L"F:a.txt:b\u00E9.txt"}), setup._scriptLines)
    << "the mark is skipped, the empty line dropped, UTF-8 converted";
  ASSERT_EQ(3u, setup._lineFields.size());
  // Fields split at every ':' and keep their spaces, so "A:Game: Gold" gives " Gold" with its
  // leading space.
  EXPECT_EQ((CStringWArray{L"A", L"Game", L" Gold"}), setup._lineFields[0]);
  EXPECT_EQ((CStringWArray{L"F", L"a.txt", L"b\u00E9.txt"}), setup._lineFields[2]);
}

// Each case leaves a setup.dat the loader must refuse; a new platform and object per case keep one
// case's boxes and result out of the next.
TEST_F(ScriptLoaderTest, ScriptsThatAreNotUsed)
{
  struct Case
  {
    const char *name;
    std::string script;     ///< setup.dat as written
    std::string afterSign;  ///< setup.dat after signing (empty: unchanged)
    const char *key;        ///< signing key; null: no signature file
    const wchar_t *named;   ///< the path the message names
    int result;             ///< _result afterwards: never an internal error for a file
  } cases[] = {
    {"a changed byte", Script, "\xEF\xBB\xBF" "A:Game: Gold\r\nL:9000\r\n\r\nF:a.txt:b\xC3\xA9.txt\r\n", SETUP_SCRIPT_SIGNING_KEY,
      L".\\setup.dat", ResultError},
    {"the byte-order mark is signed too", Script, Script.substr(3), SETUP_SCRIPT_SIGNING_KEY, L".\\setup.dat", ResultError},
    {"another key", Script, "", SETUP_TEST_OTHER_KEY, L".\\setup.dat", ResultError},
    {"no signature file", Script, "", nullptr, L".\\setup.dat.vxsign", ResultError},
    {"an empty script", "", "", SETUP_SCRIPT_SIGNING_KEY, L".\\setup.dat", ResultError},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Without this removal the unsigned case would find the signature file the previous case
    // wrote.
    std::remove("setup.dat.vxsign");
    if (c.key) WriteSignedScript(c.script, c.key);
    else WriteFile("setup.dat", c.script);
    // Rewriting after signing keeps the old signature over changed bytes: L:1000 becomes L:9000 in
    // the first case, and the second drops only the three mark bytes, which shows the mark is
    // covered by the signature too.
    if (!c.afterSign.empty()) WriteFile("setup.dat", c.afterSign);
    FakeSetupPlatform fake;
    CSetupObject object(fake);
    object._scriptPath = L".\\setup.dat";
    EXPECT_FALSE(object.LoadScript());
    ASSERT_EQ(1u, fake.boxes.size());
    // When the signature file is missing, the box names setup.dat.vxsign instead of the script.
    EXPECT_NE(-1, fake.boxes[0].text.Find(c.named));
    EXPECT_EQ(MbIconError, fake.boxes[0].type);
    EXPECT_EQ(c.result, object._result);
    EXPECT_TRUE(object._scriptLines.empty());
    EXPECT_TRUE(object._lineFields.empty());
  }
}

// SetUp removed setup.dat, so there is neither a file nor a resource to read.
TEST_F(ScriptLoaderTest, NoScript) { ExpectRefused(L".\\setup.dat", ResultError); }

// The signature record is written back unchanged except for its version, so only the version 1
// value can be the reason for the refusal.
TEST_F(ScriptLoaderTest, VersionOneRecordsDoNotSignScripts)
{
  WriteSignedScript(Script);
  DataSignature record;
  ASSERT_TRUE(record.Load("setup.dat.vxsign"));
  record.version = 1;
  {
    // Overwrites the signature file through the same binary serializer format that
    // DataSignature::Load read it with.
    QOFStream out;
    out.Open("setup.dat.vxsign");
    SerializeBinStream f(&out);
    record.SerializeBin(f);
    out.Close();
  }
  ExpectRefused(L".\\setup.dat", ResultError);
}

TEST_F(ScriptLoaderTest, ScriptAndSignatureFromResources)
{
  WriteSignedScript(Script);
  platform.resources["setup.dat"] = Script;
  // The signature bytes come from the file signscript wrote, and both files are then removed, so
  // the successful load can only have used the resources.
  platform.resources["setup.dat.vxsign"] = ReadFile("setup.dat.vxsign");
  std::remove("setup.dat");
  std::remove("setup.dat.vxsign");
  ASSERT_TRUE(setup.LoadScript());
  EXPECT_EQ(3u, setup._scriptLines.size());
}

TEST_F(ScriptLoaderTest, AResourceScriptNeedsTheSignatureResource)
{
  WriteSignedScript(Script);
  platform.resources["setup.dat"] = Script;
  // setup.dat and its signature file still lie on disk, yet a script resource without a signature
  // resource is refused.
  ExpectRefused(L".\\setup.dat", ResultError);
}

TEST_F(ScriptLoaderTest, VerifyScriptSignature)
{
  WriteSignedScript(Script);
  DataSignature record;
  ASSERT_TRUE(record.Load("setup.dat.vxsign"));
  // With the built-in key in the record, the full size verifies and one byte less does not.
  UseBuiltInScriptKey(record);
  EXPECT_EQ(ScriptSignatureOk, VerifyScriptSignature(Script.data(), static_cast<int>(Script.size()), record));
  EXPECT_EQ(ScriptSignatureBad, VerifyScriptSignature(Script.data(), static_cast<int>(Script.size()) - 1, record));
  // An empty key blob gives NoKey, not Bad, so a missing key can be told apart from a wrong
  // signature.
  record.key.blob.Clear();
  EXPECT_EQ(ScriptSignatureNoKey, VerifyScriptSignature(Script.data(), static_cast<int>(Script.size()), record));
}

TEST_F(ScriptLoaderTest, WhileAnotherProgramChangesTheGameTheSetupProgramTouchesNothing)
{
  // The busy texts put the game's name in %0; the table has no entry for an unknown or refused
  // holder.
  WriteFile("loader.csv", "LANGUAGE,English\nSETUP_STR_BUSY_SETUP,\"Setup of %0 runs.\"\n"
                          "SETUP_STR_BUSY_REMOVAL,\"%0 is being removed.\"\n");
  const wchar_t either[] = L"Another setup or removal of Dunmere is running. Start the setup program again when it has ended.";
  // The SetUp table is cleared first, so only the busy texts are loaded.
  ClearStringtables();
  ASSERT_TRUE(LoadStringtable("global", "loader.csv", 0.0f, true, nullptr));
  // The U line's fourth field, Dunmere Key, is the name the lock is held and released under below.
  WriteSignedScript("A:Dunmere\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\n");
  platform.currentFolder = L".";
  struct
  {
    GameLockHolder holder;
    const wchar_t *text;
    const char *logged;
  } cases[] = {
    {GameLockHolder::Setup, L"Setup of Dunmere runs.", "Another program is changing Dunmere Key"},
    {GameLockHolder::Uninstall, L"Dunmere is being removed.", "Another program is changing Dunmere Key"},
    // The holder has not said yet; the text is the built-in one, which the table lacks.
    {GameLockHolder::Unknown, either, "Another program is changing Dunmere Key"},
    // Another user's lock, which this one may not open.
    {GameLockHolder::Refused, either, "The lock of Dunmere Key cannot be taken: "},
  };
  for (const auto &c : cases)
  {
    FakeSetupPlatform fake;
    fake.currentFolder = L".";
    CSetupObject object(fake);
    // The lock is held as DUNMERE KEY while the script says Dunmere Key, and Prepare still finds
    // it taken.
    HoldGameLockElsewhere(CStringW(L"DUNMERE KEY"), c.holder);
    RecordingFrame frame;
    EXPECT_FALSE(object.Prepare());
    std::vector<std::string> texts = frame.Texts();
    // A prefix test (rfind at 0), because the refused holder's log line goes on with the reason
    // after the expected text.
    EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [&c](const std::string &t) { return t.rfind(c.logged, 0) == 0; }))
      << c.logged;
    ASSERT_EQ(1u, fake.boxes.size());
    EXPECT_EQ(CStringW(c.text), fake.boxes[0].text);
    EXPECT_EQ(ResultBusy, object._result);
    // Finishing the run shows no second box and returns StepDone; the files involved belong to the
    // other program.
    EXPECT_EQ(StepDone, RunResultStep(object)) << "no rollback, no clean-up: the other program's files";
    EXPECT_EQ(1u, fake.boxes.size());
    EXPECT_EQ(ExitBusy, SetupExitCode(object._result, false));
    // Releasing the lock each round lets the next case hold it again with a different holder.
    HoldGameLockElsewhere(CStringW(L"Dunmere Key"), GameLockHolder::None);
  }
  // A silent installation over the game says it in its log, without a box.
  {
    // The R key made present below and the silent forceinstall setting make this a silent
    // installation over the game, so the busy text goes only to the log.
    WriteSignedScript("A:Dunmere\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\nR:Software\\Dunmere\r\n"
                      "Q:forceinstall:silent\r\n");
    FakeSetupPlatform fake;
    fake.currentFolder = L".";
    fake.registryKeys.insert(FakeSetupPlatform::RegistryPath(HkeyLocalMachine, L"Software\\Dunmere", L""));
    CSetupObject object(fake);
    HoldGameLockElsewhere(CStringW(L"Dunmere Key"), GameLockHolder::Setup);
    RecordingFrame frame;
    EXPECT_FALSE(object.Prepare());
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(ResultBusy, object._result);
    std::vector<std::string> texts = frame.Texts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Silent installation, no box: Setup of Dunmere runs."));
    HoldGameLockElsewhere(CStringW(L"Dunmere Key"), GameLockHolder::None);
    // The plain script is restored for the final Prepare, which must run without the silent
    // settings.
    WriteSignedScript("A:Dunmere\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\n");
  }
  // Free again: this one takes the lock and goes on.
  FakeSetupPlatform fake;
  fake.currentFolder = L".";
  CSetupObject object(fake);
  // With the lock free, Prepare takes it and succeeds without any box.
  EXPECT_TRUE(object.Prepare());
  EXPECT_TRUE(fake.boxes.empty());
  // The lock this process took is released so later tests find it free.
  ReleaseGameLocks();
}

TEST_F(ScriptLoaderTest, ASetupProgramCarryingItsScriptFindsThePackageBesideItself)
{
  WriteSignedScript("A:Dunmere\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\n");
  struct
  {
    const char *name;
    // With the script and signature as resources, the setup folder comes from the module path, not
    // the current folder.
    bool ownScript;          ///< the script and its signature are resources of the program
    const wchar_t *dataModule;
    const wchar_t *current;  ///< the current folder
    const wchar_t *expected; ///< the setup folder
  } cases[] = {
    // Started by its full path from another folder, as a script or a shortcut starts it.
    {"single file", true, L"", L"D:\\elsewhere", L"E:\\disc\\"},
    {"single file from its own folder", true, L"", L"E:\\disc", L"E:\\disc\\"},
    {"data module", true, L"E:\\disc\\Data.dll", L"D:\\elsewhere", L"D:\\elsewhere\\"},
    {"script files", false, L"", L".", L".\\"},
  };
  for (const auto &c : cases)
  {
    FakeSetupPlatform fake;
    fake.currentFolder = c.current;
    // The module lies in E:\disc: own-script cases expect that folder wherever they start, the
    // data-module case expects the current folder, and the plain script-file case expects ".\".
    fake.moduleFileName = L"E:\\disc\\setup.exe";
    if (c.ownScript)
    {
      fake.resources["setup.dat"] = ReadFile("setup.dat");
      fake.resources["setup.dat.vxsign"] = ReadFile("setup.dat.vxsign");
    }
    CSetupObject object(fake);
    object._dataModulePath = c.dataModule;
    EXPECT_TRUE(object.Prepare()) << c.name;
    EXPECT_EQ(CStringW(c.expected), object._setupFolder) << c.name;
    // Each successful Prepare takes the game's lock, so it is released before the next case.
    ReleaseGameLocks();
  }
}

TEST_F(ScriptLoaderTest, ARunUnderTheGamesLockRecordsItsGamesInItsOwnTemporaryFolder)
{
  // The record is made by the run's first lines (appends go only to a file that is there).
  WriteSignedScript("A:Dunmere: Gold\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\n");
  // The folder is created beforehand because the run record is only appended to; the name is
  // product plus run name, with the product's colon not kept.
  const std::string own = "temp/Dunmere  Gold - Installer 1A2B3C4D";
  std::filesystem::create_directories(own);
  FakeSetupPlatform fake;
  fake.currentFolder = L".";
  fake.tempFolder = L"temp\\";
  fake.runName = L"1A2B3C4D";
  {
    // The object is scoped so it is gone before the record is read.
    CSetupObject object(fake);
    EXPECT_TRUE(object.Prepare());
  }
  std::string expected;
  // The expected record holds exactly one game line naming the lock.
  AppendRunRecordLine(expected, RunRecordGame, L"Dunmere Key");
  std::ifstream in(own + "/" + WideToUtf8(InstallerRunRecordName).Data(), std::ios::binary);
  std::stringstream record;
  record << in.rdbuf();
  EXPECT_EQ(expected, record.str());
  ReleaseGameLocks();
}

TEST_F(ScriptLoaderTest, UnderTheGamesLockTheTemporaryFoldersOfItsKilledRunsGo)
{
  WriteSignedScript("A:Dunmere: Gold\r\nL:1000\r\nU:D:UnInstall.exe:Dunmere Key:Dunmere\r\n");
  const std::string temp = "temp/";
  // A killed run's folder of this game loses what the run wrote there, whatever the product's
  // name; nothing goes of a folder of another game, of one whose run held no lock, of one that
  // only looks like a run's, nor of this run's own folder.
  const std::vector<std::string> earlier = {"Dunmere  Gold - Installer 0123ABCD", "dunmere  gold - installer 89ABCDEF",
    "Dunmere - Installer 0123ABCD"};
  // Kept: this run's own folder, a missing, lower-case, 7-digit or 9-digit run name, an underscore
  // separator, another game, and a record without any game line.
  const std::vector<std::string> kept = {"Dunmere  Gold - Installer 1A2B3C4D", "Dunmere  Gold - Installer",
    "Dunmere  Gold - Installer 0123abcd", "Dunmere  Gold - Installer 0123ABC", "Dunmere  Gold - Installer 0123ABCDE",
    "Dunmere  Gold - Installer_0123ABCD", "Other - Installer 0123ABCD", "Dunmere  Gold - Installer 00000001"};
  auto make = [&] {
    for (const std::vector<std::string> *group : {&earlier, &kept})
      for (const std::string &name : *group)
      {
        std::filesystem::create_directories(temp + name + "/sub");
        WriteFile(temp + name + "/sub/setup.crc", "x");
        std::string record;
        // Other Key for the other game, no game line for names containing 0000, and DUNMERE KEY
        // for the lower-case folder, so the record's game must compare ignoring case.
        const wchar_t *game = name.rfind("Other", 0) == 0 ? L"Other Key" : name.find("0000") != std::string::npos ? nullptr
          : name[0] == 'd' ? L"DUNMERE KEY" : L"Dunmere Key";
        if (game) AppendRunRecordLine(record, RunRecordGame, game);
        AppendRunRecordLine(record, RunRecordFile, L"sub\\setup.crc");
        WriteFile(temp + name + "/" + WideToUtf8(InstallerRunRecordName).Data(), record);
      }
    // notes.txt is not in the record, so it must stay and keep its folder.
    WriteFile(temp + earlier[0] + "/notes.txt", "the player's");
    // A plain file with a run-like folder name must be left as a file.
    WriteFile(temp + "Dunmere  Gold - Installer 76543210", "a file of that name");
  };
  make();
  auto run = [&](FakeSetupPlatform &fake) {
    fake.currentFolder = L".";
    fake.tempFolder = L"temp\\";
    fake.runName = L"1A2B3C4D";
    CSetupObject object(fake);
    return object.Prepare();
  };
  {
    // Another program of the game holds the lock: its folder may be one of them.
    HoldGameLockElsewhere(CStringW(L"Dunmere Key"), GameLockHolder::Setup);
    FakeSetupPlatform fake;
    // While another program holds the lock, Prepare fails before any earlier folder is touched.
    EXPECT_FALSE(run(fake));
    for (const std::string &name : earlier) EXPECT_TRUE(std::filesystem::exists(temp + name)) << name;
    HoldGameLockElsewhere(CStringW(L"Dunmere Key"), GameLockHolder::None);
  }
  FakeSetupPlatform fake;
  EXPECT_TRUE(run(fake));
  for (const std::string &name : earlier) EXPECT_FALSE(std::filesystem::exists(temp + name + "/sub")) << name;
  // The first earlier folder survives only because of the unrecorded notes.txt; the others are
  // removed whole.
  EXPECT_TRUE(std::filesystem::exists(temp + earlier[0] + "/notes.txt"));
  for (size_t i = 1; i < earlier.size(); ++i) EXPECT_FALSE(std::filesystem::exists(temp + earlier[i])) << earlier[i];
  for (const std::string &name : kept) EXPECT_TRUE(std::filesystem::exists(temp + name + "/sub/setup.crc")) << name;
  EXPECT_TRUE(std::filesystem::is_regular_file(temp + "Dunmere  Gold - Installer 76543210"));
  ReleaseGameLocks();
}
