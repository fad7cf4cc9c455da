// The folder every test runs in (tests/support/testFolder.cpp): its own, empty at the start,
// under the test program's folder in the build, and entered again after a test that left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
fs::path OwnFolder(const char *test) { return fs::u8path(GS_TEST_WORK_DIR) / "TestFolderTest" / test; }
} // namespace

// The tests run in this order: the first leaves a file and another current folder behind.
TEST(TestFolderTest, LeavesAFileAndAnotherFolder)
{
  ASSERT_TRUE(fs::equivalent(OwnFolder("LeavesAFileAndAnotherFolder"), fs::current_path()));
  std::ofstream("left.txt") << "left";
  fs::create_directories("inner");
  fs::current_path("inner");
}

TEST(TestFolderTest, StartsInAnEmptyFolderOfItsOwn)
{
  ASSERT_TRUE(fs::equivalent(OwnFolder("StartsInAnEmptyFolderOfItsOwn"), fs::current_path()));
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
  EXPECT_TRUE(fs::exists(OwnFolder("LeavesAFileAndAnotherFolder") / "left.txt"));
}

TEST(TestFolderTest, ARunAgainStartsEmpty)
{
  // A file from an earlier run of the program is gone when the test starts again.
  EXPECT_FALSE(fs::exists("again.txt"));
  std::ofstream("again.txt") << "again";
}
