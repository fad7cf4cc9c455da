// Removing Game Explorer entries: the G payload, its GUID text and the library calls.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "Setup/Common/removalActions.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
// Compares every field; data4's eight bytes are compared as one block with memcmp.
bool SameGuid(const RemovalGuid &a, const RemovalGuid &b)
{
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && std::memcmp(a.data4, b.data4, 8) == 0;
}

// The value every text that parses must give: the first three hex groups fill data1, data2 and
// data3, and the last sixteen digits fill data4 byte by byte, so "8796" gives 0x87 then 0x96.
const RemovalGuid SampleGuid = {0x0F1E2D3C, 0x4B5A, 0x6978, {0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0}};
} // namespace

TEST(GameExplorerRemovalTest, GuidTexts)
{
  struct Case
  {
    const char *name;
    const wchar_t *text;
    bool parses;
  } cases[] = {
    {"registry form", L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", true},
    {"lower-case digits", L"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", true},
    {"closing brace missing", L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true},
    {"without braces", L"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", false},
    {"last byte missing", L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1}", false},
    {"not hexadecimal", L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1GG}", false},
    {"empty", L"", false},
  };
  // Each text is parsed into a zeroed guid; letter case and a missing closing brace leave the
  // value unchanged, while a missing opening brace, a short last group or a non-hex digit make
  // parsing fail.
  for (const Case &c : cases)
  {
    RemovalGuid guid = {};
    // The assertion stops at the first text whose result differs, naming that case.
    ASSERT_EQ(ParseGameExplorerGuid(c.text, guid), c.parses) << c.name;
    if (c.parses)
    {
      EXPECT_TRUE(SameGuid(guid, SampleGuid)) << c.name;
    }
  }
}

TEST(GameExplorerRemovalTest, TheLibraryGetsTheGuidOfItsLine)
{
  RecordingRemovalPlatform platform;
  // The recording platform keeps each call instead of loading a library; the text up to the first
  // ":" is the GUID and the rest, drive letter included, is the path.
  RemoveGameExplorerEntry(platform, L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}:C:\\Games\\X\\GameuxInstallHelper.dll");
  ASSERT_EQ(platform.gameExplorerCalls.size(), 1u);
  EXPECT_EQ(platform.gameExplorerCalls[0].library, L"C:\\Games\\X\\GameuxInstallHelper.dll");
  EXPECT_TRUE(platform.gameExplorerCalls[0].hasGuid);
  EXPECT_TRUE(SameGuid(platform.gameExplorerCalls[0].guid, SampleGuid));
}

TEST(GameExplorerRemovalTest, AGuidThatDoesNotParseCallsNoExport)
{
  RecordingRemovalPlatform platform;
  // A GUID that fails to parse still reaches the platform with its library, only with hasGuid
  // false.
  RemoveGameExplorerEntry(platform, L"{not a guid}:C:\\Games\\X\\GameuxInstallHelper.dll");
  ASSERT_EQ(platform.gameExplorerCalls.size(), 1u);
  EXPECT_FALSE(platform.gameExplorerCalls[0].hasGuid);

  // Without a ":" there is no library to load.
  RemoveGameExplorerEntry(platform, L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  // A null line has no library either, so the count stays at one.
  RemoveGameExplorerEntry(platform, nullptr);
  EXPECT_EQ(platform.gameExplorerCalls.size(), 1u);
}

#ifdef _WIN32
TEST(GameExplorerRemovalTest, TheLibraryOfTheLineIsLoadedAndCalled)
{
  // The helper library appends its calls to this file, so it is removed first to hold this run's
  // lines only.
  std::remove("gameExplorerCalls.txt");
  // Built into the test program's folder in the build; it writes its calls into the current one.
  fs::path folder = fs::absolute(fs::u8path(GS_TEST_WORK_DIR)).make_preferred();
  std::wstring library = (folder / L"GameuxInstallHelper.dll").wstring();
  ASSERT_TRUE(Exists(library));

  RemoveGameExplorerEntry(DefaultRemovalPlatform(), (L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}:" + library).c_str());
  // Neither this line nor the next may add to the file: here the GUID does not parse, there the
  // library does not exist.
  RemoveGameExplorerEntry(DefaultRemovalPlatform(), (L"{bad}:" + library).c_str());
  RemoveGameExplorerEntry(DefaultRemovalPlatform(), L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}:C:\\missing\\none.dll");

  std::ifstream calls("gameExplorerCalls.txt");
  std::stringstream text;
  text << calls.rdbuf();
  // One line for each export called, each printing the GUID in registry form.
  EXPECT_EQ(text.str(), "RemoveFromGameExplorer {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\n"
                        "RemoveTasks {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}\n");
}
#endif
