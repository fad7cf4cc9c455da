// Tests of the step machine from its start with signed scripts (signed by the signscript tool
// with the build's script key): the preparation, and a whole silent installation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "El/Stringtable/stringtable.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "El/Stringtable/stringtableLoad.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/setupStartUp.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

namespace
{
const char Table[] = "LANGUAGE,English,French\n"
                     "SETUP_STR_RESULT_ERROR,RESULT_ERROR,RESULT_ERROR\n";

std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class StepMachineRunTest : public testing::Test
{
protected:
  void SetUp() override
  {
    if (std::string(SETUP_SCRIPT_SIGNING_KEY).empty()) GTEST_SKIP() << "the build has no signing key for its script key";
    std::filesystem::remove_all("run");
    std::filesystem::create_directories("run/inst");
    std::ofstream("run/setup.csv") << Table;
    platform.currentFolder = L"run";
    platform.tempFolder = L"run\\temp\\";
    platform.registryKeys.insert(FakeSetupPlatform::RegistryPath(HkeyLocalMachine, L"Software\\Game", L""));
    GCurrentLanguage = "English";
    ASSERT_TRUE(LoadStringtable("global", "run/setup.csv", 0.0f, true, nullptr));
  }
  void TearDown() override
  {
    ClearStringtables();
    GCurrentLanguage = RString();
    GProductName = L"Application";
    GLanguageSuffix = L"";
    GLanguageSuffixTable = LongLanguageSuffixes;
  }

  /// run\setup.dat with `lines` (CR LF after each), signed with the build's script key.
  static void WriteSignedScript(std::initializer_list<const char *> lines)
  {
    {
      std::ofstream out("run/setup.dat", std::ios::binary | std::ios::trunc);
      for (const char *line : lines) out << line << "\r\n";
    }
    std::string command = std::string(GS_TOOLS_DIR) + "/signscript " + SETUP_SCRIPT_SIGNING_KEY + " run/setup.dat";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
  }

  FakeSetupPlatform platform;
  CSetupObject setup{platform};
};
} // namespace

TEST_F(StepMachineRunTest, PreparationInterpretsTheScriptAndProbesDirectX)
{
  WriteSignedScript({"A:Game", "L:1000", "R:Software\\Game", "Q:langprefix:short", "Q:forceinstall:silent"});
  platform.languageId = 0x040C; // French
  platform.hasDirectX = true;
  platform.directXVersionFound = 0x00040009;
  platform.directXRevisionFound = 0x0000000C;
  EXPECT_EQ(StepCopyBegin, setup.RunStep(StepStart)) << "silent over the earlier installation";
  EXPECT_EQ(L"run\\", setup._setupFolder);
  EXPECT_EQ(L"run\\setup.dat", setup._scriptPath);
  EXPECT_EQ(L".lng_fr", GLanguageSuffix) << "the suffix from the table the script chose";
  ASSERT_EQ(1u, platform.directXLibraries.size());
  EXPECT_EQ(L"run\\DirectX\\dsetup.dll", platform.directXLibraries[0]);
  EXPECT_EQ(0x00040009u, setup._directXVersion);
  EXPECT_EQ(0x0000000Cu, setup._directXRevision);
  EXPECT_EQ(1, setup._installDirectX) << "the DirectX page's box starts ticked whatever the version";
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(StepMachineRunTest, AScriptThatDoesNotInterpretEndsTheInstallation)
{
  WriteSignedScript({"A:Game", "; no size"});
  EXPECT_EQ(StepResult, setup.RunStep(StepStart));
  EXPECT_EQ(ResultError, setup._result);
  EXPECT_TRUE(platform.directXLibraries.empty()) << "nothing after the failed interpretation";
  EXPECT_EQ(StepDone, setup.RunStep(StepResult));
  ASSERT_EQ(1u, platform.boxes.size());
  EXPECT_EQ(L"RESULT_ERROR", platform.boxes[0].text);
}

TEST_F(StepMachineRunTest, ASilentInstallationRunsEveryStepWithoutTheWizard)
{
  // Copying is seen end to end under Windows (the copy worker reads "\\" paths there).
  std::filesystem::create_directories("run/inst/old");
  // The uninstall program that the Add/Remove Programs entry starts, in place as a copy would put it.
  std::ofstream("run/inst/UnInstall.exe", std::ios::binary) << "exe";
  // A folder macro that no folder stands for takes its argument as written: a relative folder.
  WriteSignedScript({"U:D:\\UnInstall.exe:Game:Game Display", "A:Game", "L:1000", "I:here:run\\inst",
    "R:Software\\Game", "Q:forceinstall:silent", "Q:directx:no", "Q:openAL:no", "U:P:P:Documents\\Game",
    "U:S:old"});
  // The start-up loop, as the copy page's timer would drive it: one step per tick.
  int steps = 0;
  while (setup.Step() && ++steps < 10000)
    if (setup._step == StepCopy || setup._step == StepRunApps) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(StepDone, setup._step);
  EXPECT_EQ(ResultOK, setup._result);
  EXPECT_EQ(0, platform.wizardRuns);
  EXPECT_TRUE(platform.boxes.empty());
  std::string log = "Game\r\nK:Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Game\r\nK:Software\\Game\r\n"
                    "P:P:Documents\\Game\r\nP:M:run\\inst\r\nF:run\\inst\\UnInstall.log\r\n";
  AppendClosingRecord(log);
  EXPECT_EQ(log, ReadFile("run/inst/UnInstall.log"));
  // The registration went into the build's registry.
  IRemovalPlatform &registry = DefaultRemovalPlatform();
  std::wstring text;
  EXPECT_EQ(RemovalOk, registry.ReadText(HkeyLocalMachine, L"Software\\Game", L"MAIN", 512, text));
  EXPECT_EQ(L"run\\inst", text);
  DeleteRegistryTree(registry, HkeyLocalMachine, L"Software\\Game", true);
  DeleteRegistryTree(registry, HkeyLocalMachine, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Game", true);
  EXPECT_FALSE(std::filesystem::exists("run/inst/old")) << "the script's temporary folder is removed";
}
