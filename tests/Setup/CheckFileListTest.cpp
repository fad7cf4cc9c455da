// The check-file list: one line per copied file with its size, in the setup folder.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/Setup/installRecordSupport.hpp"

namespace
{
// Each test runs its setup under a folder of its own named "checkList".
class CheckFileListTest : public InstallRecordFixture
{
protected:
  CheckFileListTest() : InstallRecordFixture("checkList") {}
};
} // namespace

TEST_F(CheckFileListTest, LinesOfDestinationAndSize)
{
  setup.AddCheckFileEntry(Path(L"install\\empty.txt"), 0);
  setup.AddCheckFileEntry(Path(L"install\\ten.txt"), 10);
  // The size 2^32 does not fit in 32 bits, yet it is written in full.
  setup.AddCheckFileEntry(Path(L"install\\big.pak"), 4294967296LL);
  // The name is written to the list as UTF-8, so é becomes C3 A9.
  setup.AddCheckFileEntry(Path(L"install\\\u00e9t\u00e9.txt"), 5);

  setup.WriteCheckFileList();

  // Each line is the path, '?', the size and CRLF, in the order the entries were added.
  EXPECT_EQ(ReadBytes(L"setup\\checkFileList.lst"), Utf8Path(L"install\\empty.txt") + "?0\r\n" +
      Utf8Path(L"install\\ten.txt") + "?10\r\n" + Utf8Path(L"install\\big.pak") + "?4294967296\r\n" +
      Utf8Path(L"install\\") + "\xC3\xA9t\xC3\xA9.txt?5\r\n");
}

TEST_F(CheckFileListTest, TheScriptNamesTheListAndAnEmptyListIsAnEmptyFile)
{
  // A name set by the script replaces checkFileList.lst. With no entries the file is still made,
  // empty.
  setup._checkFileListName = L"installed.lst";
  setup.WriteCheckFileList();
  EXPECT_TRUE(Exists(L"setup\\installed.lst"));
  EXPECT_EQ(ReadBytes(L"setup\\installed.lst"), "");
  EXPECT_FALSE(Exists(L"setup\\checkFileList.lst"));
}

TEST_F(CheckFileListTest, AListThatCannotBeWrittenIsNoError)
{
  setup.AddCheckFileEntry(Path(L"install\\a.txt"), 1);
  // The write is expected to fail here: it shows no message box and leaves the result at ResultOK.
  setup._setupFolder = Path(L"read-only medium");
  setup.WriteCheckFileList();
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(setup._result, ResultOK);
}

TEST_F(CheckFileListTest, WorkersAddEntriesSafely)
{
  std::vector<std::thread> workers;
  // Four threads each add 250 entries at once, and all 1000 must be kept.
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([this] {
      for (int i = 0; i < 250; ++i) setup.AddCheckFileEntry(L"C:\\Games\\file.txt", i);
    });
  for (std::thread &worker : workers) worker.join();
  EXPECT_EQ(setup._checkFileEntries.size(), 1000u);
}
