// Tests of reading an uninstall log into the uninstall program: the name, the entries newest first, long lines.
#include "Setup/UnInstall/uninstallLogReader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/UnInstall/fakeUninstallPlatform.hpp"

using namespace uninstalltest;

namespace
{
// One layout of a log on disk: the bytes written, the name the reader should leave in appName, and
// the entries it should return.
struct LogCase
{
  const char *name;
  std::string bytes;
  const wchar_t *appName;          ///< after reading, starting from "old"
  std::vector<std::string> lines;  ///< newest first
};

// "F:C:\" is 5 bytes, so 1018 more make 1023. LongerLine adds one byte to reach 1024, so the two
// cases check that a line is kept whole on both sides of 1024 bytes.
const std::string LongLine = "F:C:\\" + std::string(1018, 'a'); // 1023 bytes
const std::string LongerLine = LongLine + "b";                   // 1024 bytes

// The first line of the file is the name, and the rest come back reversed. For example, "Game",
// "D:C:\G", "F:C:\G\a.exe" gives the name Game and the lines F then D. A file with no line feed
// has no name line, so appName keeps "old".
const LogCase LogCases[] = {
  {"as the setup program writes it", "Game\r\nD:C:\\G\r\nF:C:\\G\\a.exe\r\n", L"Game", {"F:C:\\G\\a.exe", "D:C:\\G"}},
  {"UTF-8 byte-order mark", "\xEF\xBB\xBFGame\r\nF:x\r\n", L"Game", {"F:x"}},
  {"UTF-16 mark bytes are skipped too", "\xFF\xFEGame\nF:x\n", L"Game", {"F:x"}},
  {"LF only", "Game\nF:a\nF:b\n", L"Game", {"F:b", "F:a"}},
  {"a last line without its end was cut short by a killed setup: skipped", "Game\r\nD:C:\\Games\\Sample\r\nF:C:\\Games\\Sam",
    L"Game", {"D:C:\\Games\\Sample"}},
  {"empty lines are left out", "Game\r\n\r\nF:a\r\n", L"Game", {"F:a"}},
  {"no line feed: no name, one entry", "F:C:\\only", L"old", {"F:C:\\only"}},
  {"empty file", "", L"old", {}},
  {"a lone CR inside a line stays", "Game\r\nF:a\rb\r\n", L"Game", {"F:a\rb"}},
  {"a line of 1023 bytes is kept", "Game\n" + LongLine + "\n", L"Game", {LongLine}},
  {"and a longer one too", "Game\nF:a\n" + LongerLine + "\nF:b\n", L"Game", {"F:b", LongerLine, "F:a"}},
  {"non-ASCII name", "Dunm\xC3\xA8re \xCE\xA9\r\n", L"Dunm\u00E8re \u03A9", {}},
};

// Each test gets its own scratch folder and fake platform, and log is the path of the log file
// inside that folder.
class UninstallLogReaderTest : public testing::Test
{
protected:
  ScratchFolder folder{L"logReader"};
  FakeUninstallPlatform platform;
  std::wstring log = folder / L"UnInstall.log";
};
} // namespace

// Every case rewrites the same log file. appName is reset to "old" each time, so a case that
// yields no name shows that value.
TEST_F(UninstallLogReaderTest, Layouts)
{
  for (const LogCase &c : LogCases)
  {
    WriteFile(log, c.bytes);
    CStringW appName = L"old";
    std::vector<std::wstring> lines;
    // The ASSERT ends the whole loop at the first case whose read fails. Each message carries the
    // case name.
    ASSERT_TRUE(ReadUninstallLog(platform, log.c_str(), appName, &lines)) << c.name;
    EXPECT_EQ(CStringW(c.appName), appName) << c.name;
    std::vector<std::string> got;
    // The wide lines are turned back into UTF-8 so they can be compared with the byte strings in
    // the table.
    for (const std::wstring &line : lines) got.push_back(WideToUtf8(line.c_str()).Data());
    EXPECT_EQ(c.lines, got) << c.name;
  }
}

TEST_F(UninstallLogReaderTest, NameOnlyWithoutLines)
{
  WriteFile(log, "Game\r\nF:a\r\n");
  CStringW appName;
  // A null list asks for the name only.
  EXPECT_TRUE(ReadUninstallLog(platform, log.c_str(), appName, nullptr));
  EXPECT_EQ(CStringW(L"Game"), appName);
}

TEST_F(UninstallLogReaderTest, LongNameIsCutAtACharBoundary)
{
  // 127 two-byte chars and one more: 256 bytes; the cut at 255 bytes must not split a char.
  std::string name;
  // 128 copies of a two-byte char make 256 bytes. Keeping 255 would split the last char, so 127
  // chars (254 bytes) are expected.
  for (int i = 0; i < 128; ++i) name += "\xC3\xA8";
  WriteFile(log, name + "\r\n");
  CStringW appName;
  ASSERT_TRUE(ReadUninstallLog(platform, log.c_str(), appName, nullptr));
  EXPECT_EQ(CStringW(L'\u00E8', 127), appName);
}

// A missing file and a folder path must both fail the read and leave the name and the list
// untouched.
TEST_F(UninstallLogReaderTest, UnreadableLogChangesNothing)
{
  CStringW appName = L"old";
  std::vector<std::wstring> lines{L"kept"};
  EXPECT_FALSE(ReadUninstallLog(platform, (folder / L"missing.log").c_str(), appName, &lines));
  EXPECT_FALSE(ReadUninstallLog(platform, folder.Path().c_str(), appName, &lines)) << "a folder";
  EXPECT_EQ(CStringW(L"old"), appName);
  EXPECT_EQ(std::vector<std::wstring>{L"kept"}, lines);
}

TEST_F(UninstallLogReaderTest, LinesAreDecodedFromUtf8)
{
  // 200 two-byte chars: 402 bytes fit the byte buffer and decode to 202 chars.
  std::string wide = "F:";
  for (int i = 0; i < 200; ++i) wide += "\xC3\xA8";
  WriteFile(log, "Game\r\n" + wide + "\r\n");
  CStringW appName;
  std::vector<std::wstring> lines;
  ASSERT_TRUE(ReadUninstallLog(platform, log.c_str(), appName, &lines));
  // The expected line is the two ASCII chars followed by the 200 decoded chars, with nothing cut.
  EXPECT_EQ(std::vector<std::wstring>{L"F:" + std::wstring(200, L'\u00E8')}, lines);
}
