// The DirectX and OpenAL redistributables: where they are looked for, how they are started,
// and what their outcome shows.
#include <gtest/gtest.h>

#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "tests/Setup/installRecordSupport.hpp"

namespace
{
// Fixture over a scratch install record. It loads the OpenAL message texts and sets the product
// name that the temporary installer folder is named after. It also makes the three DirectX
// folders, so a test only has to write DXSETUP.exe.
class RedistributablesTest : public InstallRecordFixture
{
protected:
  RedistributablesTest() : InstallRecordFixture("redistributables")
  {
    {
      std::ofstream table("redistributables.csv", std::ios::binary);
      table << "LANGUAGE,English\nSETUP_STR_OPEN_AL_REBOOT,Reboot.\nSETUP_STR_OPEN_AL_ACCESS_DENIED,Denied.\n"
               "SETUP_STR_OPEN_AL_ERROR_PATH,No OpenAL.\nSETUP_STR_OPEN_AL_ERROR,OpenAL failed.\n";
    }
    GCurrentLanguage = "English";
    LoadStringtable("global", "redistributables.csv", 0.0f, true, nullptr);
    // GProductName is global, and the destructor puts the saved name back.
    savedProductName = GProductName;
    GProductName = L"Dunmere";
    // The fake's temporary folder points into the scratch folder.
    platform.tempFolder = Path(L"temp\\");
    MakeFolder(L"temp\\Dunmere - Installer\\DirectX");
    MakeFolder(L"setup\\DirectX");
    MakeFolder(L"disc\\DirectX");
  }
  ~RedistributablesTest() override { GProductName = savedProductName; }

  CStringW savedProductName; ///< the product name of the other tests
  FakeSystemIntegration &system = platform.integration;
};
} // namespace

TEST_F(RedistributablesTest, DirectXIsTakenFromTheFirstPlaceThatHasItAndStartedQuoted)
{
  // The disc root is one of the places DirectX is looked for, alongside the temporary and setup
  // folders.
  setup._discRoot = Path(L"disc\\");
  const struct
  {
    const wchar_t *present, *expected;
  } cases[] = {
    {L"temp\\Dunmere - Installer\\DirectX\\DXSETUP.exe", L"temp\\Dunmere - Installer\\DirectX\\DXSETUP.exe"},
    {L"setup\\DirectX\\DXSETUP.exe", L"setup\\DirectX\\DXSETUP.exe"},
    {L"disc\\DirectX\\DXSETUP.exe", L"disc\\DirectX\\DXSETUP.exe"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << WideToUtf8(c.present).Data());
    // Every case removes DXSETUP.exe from all three places and then writes it in one.
    // std::remove's result is ignored because most of the files are not there.
    for (const auto &other : cases) std::remove(FakeSetupPlatform::LocalPath(Path(other.present)).c_str());
    WriteFile(c.present);
    system.keptStarts.clear();
    // Reset, so each case shows that this call set it again.
    setup._directXRunning = false;
    setup.RunDirectXSetup();
    ASSERT_EQ(system.keptStarts.size(), 1u);
    // The path is quoted, since folders like "Dunmere - Installer" hold blanks, and "/silent"
    // follows it.
    EXPECT_EQ(system.keptStarts[0], L"\"" + Path(c.expected) + L"\" /silent");
    EXPECT_TRUE(setup._directXRunning);
    EXPECT_NE(setup._directXProcess.process, nullptr);
    EXPECT_EQ(setup._result, ResultOK);
  }
}

TEST_F(RedistributablesTest, NoDirectXInstallerAnywhereOrOneThatCannotStartIsTheDirectXError)
{
  // There is no DXSETUP.exe anywhere, so nothing starts and the result becomes the DirectX error.
  setup.RunDirectXSetup();
  EXPECT_TRUE(system.keptStarts.empty());
  EXPECT_EQ(setup._result, ResultDirectXError);
  EXPECT_FALSE(setup._directXRunning);

  setup._result = ResultOK;
  WriteFile(L"setup\\DirectX\\DXSETUP.exe");
  // Now the installer exists but its start fails, and the process handle stays null.
  system.keptStartWorks = false;
  setup.RunDirectXSetup();
  EXPECT_EQ(setup._result, ResultDirectXError);
  EXPECT_FALSE(setup._directXRunning);
  EXPECT_EQ(setup._directXProcess.process, nullptr);
}

TEST_F(RedistributablesTest, TheDirectXStepsStartThenPollTheInstaller)
{
  WriteFile(L"setup\\DirectX\\DXSETUP.exe");
  setup._directXMode = 1; // silent
  // The fake answers each poll from processEnds in turn: running, running, then ended.
  platform.processEnds = {false, false, true};
  EXPECT_EQ(StepDirectXWait, setup.RunStep(StepDirectX));
  EXPECT_EQ(StepDirectXWait, setup.RunStep(StepDirectXWait));
  EXPECT_EQ(StepDirectXWait, setup.RunStep(StepDirectXWait));
  // The third poll sees the end, closes the process handle once and moves on to the OpenAL step.
  EXPECT_EQ(StepOpenAL, setup.RunStep(StepDirectXWait));
  EXPECT_EQ(platform.handlesClosed, 1);
  EXPECT_EQ(setup._result, ResultOK);
}

TEST_F(RedistributablesTest, OpenALOutcomesShowTheirMessages)
{
  const struct
  {
    const char *name;
    // Each case scripts the fake's spawn result. Exit codes 1 and 2 have their own messages from
    // the table, and any other code gets a text holding the code.
    SpawnResult run;
    std::vector<std::wstring> boxes;
  } cases[] = {
    {"installed", {true, false, 0}, {}},
    {"needs a reboot", {true, false, 1}, {L"Reboot."}},
    {"access denied", {true, false, 2}, {L"Denied."}},
    {"another code", {true, false, 5}, {L"Unable to install OpenAL.\nReturned value was: 5"}},
    {"not found", {false, true, -1}, {L"No OpenAL."}},
    {"not started", {false, false, -1}, {L"OpenAL failed."}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The previous case's boxes, spawns and warnings are cleared, since one setup object runs all
    // six cases.
    platform.boxes.clear();
    system.spawns.clear();
    setup._warnings.clear();
    system.spawnResult = c.run;
    setup.InstallOpenAL();
    ASSERT_EQ(system.spawns.size(), 1u);
    // With no OpenALwEAX.exe in the temporary folder, the one in the setup folder is spawned, with
    // "/s /r".
    EXPECT_EQ(system.spawns[0].first, Path(L"setup\\OpenALwEAX.exe")) << "none in the temporary folder";
    EXPECT_EQ(system.spawns[0].second, L"/s /r");
    std::vector<std::wstring> boxes;
    for (const auto &box : platform.boxes)
    {
      boxes.push_back(box.text.Str());
      EXPECT_EQ(box.type, static_cast<unsigned>(MbIconExclamation));
    }
    EXPECT_EQ(boxes, c.boxes);
    // Every outcome leaves the result OK, and a warning is added exactly when a box was shown.
    EXPECT_EQ(setup._result, ResultOK) << "the installation goes on";
    EXPECT_EQ(c.boxes.empty(), setup._warnings.empty()) << "with a warning unless OpenAL is installed";
  }
  // Once the temporary folder holds the installer, that copy is spawned instead.
  WriteFile(L"temp\\Dunmere - Installer\\OpenALwEAX.exe");
  setup.InstallOpenAL();
  EXPECT_EQ(system.spawns.back().first, Path(L"temp\\Dunmere - Installer\\OpenALwEAX.exe"));
}
