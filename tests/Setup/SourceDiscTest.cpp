// Tests of the disc search: drives by label and marker file, then copies of the disc in
// folders beside the setup program.
#include "Setup/Setup/Copy/sourceDisc.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Setup/fakeSetupPlatform.hpp"

namespace
{
void MakeFile(const std::string &path)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

class SourceDiscTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::remove_all("discs");
    platform.drives = {L"discs\\c\\", L"discs\\d\\", L"discs\\e\\"};
    platform.volumeLabels[L"discs\\c\\"] = L"SYSTEM";
    platform.volumeLabels[L"discs\\d\\"] = L"GAME_DISC_2";
    // discs\e has no readable label (a drive that is not ready)
  }
  void TearDown() override { GTestVolumeLabel = true; }

  /// FindSourceDisc of the disc GAME_DISC_1 (marker game1.id) from the setup folder discs\setup\.
  bool Find(CStringW &root) { return FindSourceDisc(platform, disc, root, L"discs\\setup\\"); }

  FakeSetupPlatform platform;
  CCdRom disc{L"Game_Disc_1", L"game1.id", L"data\\"};
};
} // namespace

TEST_F(SourceDiscTest, DriveWithTheLabelAndTheMarker)
{
  platform.volumeLabels[L"discs\\e\\"] = L"GAME_DISC_1";
  MakeFile("discs/e/game1.id");
  MakeFile("discs/setup/Game_Disc_1/game1.id");
  CStringW root;
  EXPECT_TRUE(Find(root));
  EXPECT_EQ(L"discs\\e\\", root) << "the drive comes before a copy beside the program; labels ignore case";
}

TEST_F(SourceDiscTest, ALabelWithoutTheMarkerIsNotTheDisc)
{
  platform.volumeLabels[L"discs\\e\\"] = L"GAME_DISC_1";
  CStringW root = L"unchanged";
  EXPECT_FALSE(Find(root));
  EXPECT_EQ(L"unchanged", root);
}

TEST_F(SourceDiscTest, AnyDriveWithTheMarkerWhenLabelsAreNotTested)
{
  MakeFile("discs/c/game1.id");
  CStringW root;
  EXPECT_FALSE(Find(root)) << "the label SYSTEM is not the disc's";
  GTestVolumeLabel = false;
  EXPECT_TRUE(Find(root));
  EXPECT_EQ(L"discs\\c\\", root);
}

TEST_F(SourceDiscTest, CopiesBesideTheSetupProgram)
{
  struct
  {
    const char *marker;
    const wchar_t *root;
  } cases[] = {
    {"discs/setup/Game_Disc_1/game1.id", L"discs\\setup\\Game_Disc_1\\"},
    {"discs/Game_Disc_1/game1.id", L"discs\\setup\\..\\Game_Disc_1\\"},
  };
  std::filesystem::create_directories("discs/setup");
  for (const auto &c : cases)
  {
    std::filesystem::remove_all("discs/setup/Game_Disc_1");
    std::filesystem::remove_all("discs/Game_Disc_1");
    MakeFile(c.marker);
    CStringW root;
    EXPECT_TRUE(Find(root)) << c.marker;
    EXPECT_EQ(c.root, root);
  }
  // A folder named like the disc without the marker file is no copy of it.
  std::filesystem::remove_all("discs/Game_Disc_1");
  std::filesystem::remove_all("discs/setup/Game_Disc_1");
  std::filesystem::create_directories("discs/setup/Game_Disc_1");
  CStringW root;
  EXPECT_FALSE(Find(root));
}

TEST_F(SourceDiscTest, NoDrivesAtAll)
{
  platform.drives.clear();
  MakeFile("discs/setup/Game_Disc_1/game1.id");
  CStringW root;
  EXPECT_TRUE(Find(root)) << "the copy beside the program still serves";
}
