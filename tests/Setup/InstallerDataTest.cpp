// Tests of the installer's data banks unpacked into the temporary installer folder.
#include "Setup/Setup/Package/installerData.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/Setup/scriptTestSupport.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
class InstallerDataTest : public ScriptFixture
{
protected:
  // Each test gets a scratch folder "extract" as the temporary folder, given with its trailing
  // backslash.
  void SetUp() override
  {
    ScratchFolder("extract");
    platform.tempFolder = L"extract\\";
  }

  // Returns "(missing)" when the file cannot be opened, so a missing file shows in the failure
  // text instead of reading as empty.
  static std::string Read(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in.is_open() ? bytes.str() : "(missing)";
  }
};
} // namespace

// The installer folder is the product name plus " - Installer", with the ":" turned into a space,
// so "Game: Gold" gives "Game  Gold" with two spaces. Both stored and packed entries come out, and
// the backslashes in their names become subfolders.
TEST_F(InstallerDataTest, EntriesGoBelowTheInstallerFolder)
{
  platform.resources["SETUP_3RD_PARTY_AND_DATA"] =
    BankWriter().Stored("setup.crc", "a.txt 1\n").Packed("bin\\tools\\a.exe", std::string(3000, 'a')).Build();
  GProductName = L"Game: Gold";
  setup.ExtractThirdPartyData();
  EXPECT_TRUE(setup._thirdPartyExtracted);
  EXPECT_EQ("a.txt 1\n", Read("extract/Game  Gold - Installer/setup.crc"));
  EXPECT_EQ(std::string(3000, 'a'), Read("extract/Game  Gold - Installer/bin/tools/a.exe"));

  // Once per run.
  std::filesystem::remove_all("extract/Game  Gold - Installer");
  // _thirdPartyExtracted is already set, so the second call writes nothing, even though the folder
  // is gone.
  setup.ExtractThirdPartyData();
  EXPECT_FALSE(std::filesystem::exists("extract/Game  Gold - Installer"));
}

// With no resource the bank still counts as done, and nothing is written.
TEST_F(InstallerDataTest, AMissingResourceCountsAsExtracted)
{
  setup.ExtractThirdPartyData();
  EXPECT_TRUE(setup._thirdPartyExtracted);
  EXPECT_TRUE(std::filesystem::is_empty("extract"));
}

// Unlike the third-party bank, this one is unpacked again by the second call after its folder was
// removed.
TEST_F(InstallerDataTest, TheDirectXBankEachTime)
{
  platform.resources["DIRECTX_INSTALLER"] = BankWriter().Stored("directx\\dxsetup.exe", "dx").Build();
  setup.ExtractDirectXInstaller();
  std::filesystem::remove_all("extract/Application - Installer");
  setup.ExtractDirectXInstaller();
  EXPECT_EQ("dx", Read("extract/Application - Installer/directx/dxsetup.exe"));
}

// Any name whose ".." parts would lead above the installer folder is skipped, while the other
// entries are still written.
TEST_F(InstallerDataTest, NamesThatLeaveTheFolderAreSkipped)
{
  platform.resources["SETUP_3RD_PARTY_AND_DATA"] =
    BankWriter().Stored("..\\escaped.txt", "x").Stored("sub\\..\\..\\escaped2.txt", "x").Stored("ok.txt", "ok").Build();
  setup.ExtractThirdPartyData();
  EXPECT_EQ("ok", Read("extract/Application - Installer/ok.txt"));
  EXPECT_FALSE(std::filesystem::exists("extract/escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists("extract/escaped2.txt"));
}

// Every folder but the last part of the path is made.
TEST_F(InstallerDataTest, CreateDirectoryPath)
{
  CreateDirectoryPath("extract\\a\\b\\c");
  EXPECT_TRUE(std::filesystem::is_directory("extract/a/b"));
  EXPECT_FALSE(std::filesystem::exists("extract/a/b/c")) << "the last part is not made";
}
