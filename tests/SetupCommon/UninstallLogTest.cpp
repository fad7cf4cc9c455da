// The uninstall log format: byte-order marks, line splitting, line parsing, and the setup
// program's dispatcher over real files and the build's registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
/// The entries of `log` as their bytes in the file.
std::vector<std::string> Utf8Entries(const UninstallLogText &log)
{
  std::vector<std::string> entries;
  // Each ref points into the shared line store, and FileBytes gives that entry's bytes as they lie
  // in the file, so the cases below compare raw UTF-8 and not decoded text.
  for (LogLines::Ref ref : log.entries.refs) entries.emplace_back(log.entries.lines.FileBytes(ref));
  return entries;
}
} // namespace

// GetBOMLength returns how many leading bytes to skip. A two-byte buffer gives 0 even when it
// holds a whole UTF-16 mark, while the same mark with two more bytes after it gives 2.
TEST(UninstallLogTest, ByteOrderMarks)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    int expected;
  } cases[] = {
    {"UTF-8 mark", "\xEF\xBB\xBFGame\r\n", 3},
    {"UTF-16 little-endian mark", std::string("\xFF\xFEG\0", 4), 2},
    {"UTF-16 big-endian mark", std::string("\xFE\xFF\0G", 4), 2},
    {"no mark", "Game\r\n", 0},
    {"UTF-8 mark alone is too short to count", "\xEF\xBB", 0},
    {"two bytes of a UTF-16 mark only", "\xFF\xFE", 0},
    {"empty", "", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(GetBOMLength(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
  // A null buffer gives 0 whatever size is passed with it.
  EXPECT_EQ(GetBOMLength(nullptr, 4), 0);
}

// The first line is the application name only when a line end follows it. A last line with no end
// is dropped as cut short, and a CR without its LF does not end a line. Input with no line end at
// all has no name and is one entry.
TEST(UninstallLogTest, SplittingAFile)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    bool hasAppName;
    std::string appName;
    std::vector<std::string> entries;
  } cases[] = {
    {"as written", "Game\r\nF:C:\\a.txt\r\nD:C:\\Games\r\n", true, "Game", {"F:C:\\a.txt", "D:C:\\Games"}},
    {"mark skipped", "\xEF\xBB\xBFGame\r\nF:x\r\n", true, "Game", {"F:x"}},
    {"LF line ends", "Game\nF:x\nF:y\n", true, "Game", {"F:x", "F:y"}},
    {"a last line without its end was cut short", "Game\r\nF:C:\\a.txt\r\nD:C:\\Ga", true, "Game", {"F:C:\\a.txt"}},
    {"cut between CR and LF", "Game\r\nF:x\r", true, "Game", {}},
    {"empty lines dropped", "Game\r\n\r\nF:x\r\n\n", true, "Game", {"F:x"}},
    {"name only", "Game\r\n", true, "Game", {}},
    {"no line end at all: one entry", "F:x", false, "", {"F:x"}},
    {"UTF-8 kept undecoded", "Caf\xC3\xA9\r\nF:\xE6\xB8\xB8\r\n", true, "Caf\xC3\xA9", {"F:\xE6\xB8\xB8"}},
    {"empty", "", false, "", {}},
  };
  for (const Case &c : cases)
  {
    UninstallLogText log = SplitUninstallLog(c.bytes);
    EXPECT_EQ(log.hasAppName, c.hasAppName) << c.name;
    EXPECT_EQ(log.appName, c.appName) << c.name;
    EXPECT_EQ(Utf8Entries(log), c.entries) << c.name;
  }
  // The two empty lines are the CR LF one after the name and the bare LF one at the end; both are
  // dropped from the entries but counted here.
  EXPECT_EQ(2u, SplitUninstallLog("Game\r\n\r\nF:x\r\n\n").emptyLines) << "counted, as no log holds one";
}

TEST(UninstallLogTest, ALogOfTheLargestSizeIsReadAndOneByteMoreIsRefused)
{
  // The size as the README gives it, not as the code does: a cap raised or lowered by a byte
  // fails here. Lines of 100 bytes after the name, the last one as long as the rest needs.
  const size_t largest = 8388608;
  std::string bytes = "Game\r\n";
  // Each filler line is 99 bytes: 11 of prefix, 86 of 'a' and CR LF.
  const std::string line = "F:C:\\Games\\" + std::string(86, 'a') + "\r\n";
  size_t lines = 0;
  // Lines are added while two more would still fit, so between 99 and 197 bytes are left for the
  // final line, which is always enough for its "F:" and CR LF.
  for (; bytes.size() + 2 * line.size() <= largest; ++lines) bytes += line;
  // The final line takes exactly the bytes left: 2 for "F:", the padding, and 2 for CR LF, which
  // brings the total to `largest`.
  bytes += "F:" + std::string(largest - bytes.size() - 4, 'b') + "\r\n";
  ASSERT_EQ(largest, bytes.size());
  UninstallLogText whole = SplitUninstallLog(bytes);
  EXPECT_FALSE(whole.tooLarge);
  // The entries are every filler line plus the final one; the name line is not an entry.
  EXPECT_EQ(lines + 1, whole.entries.size());
  EXPECT_EQ(0u, whole.droppedLines);
  // Inserting before the last CR LF makes the file one byte over the cap. It is then refused
  // whole: no name and no entries are read.
  bytes.insert(bytes.size() - 2, "b");
  UninstallLogText larger = SplitUninstallLog(bytes);
  EXPECT_TRUE(larger.tooLarge);
  EXPECT_EQ(0u, larger.entries.size());
  EXPECT_FALSE(larger.hasAppName) << "nothing else is read";
}

TEST(UninstallLogTest, DamageFoundWhileSplitting)
{
  // The longest allowed line is MaxLogLineBytes bytes including its "F:" but not its line end, so
  // the same limit holds for CR LF, LF or no end at all.
  const std::string longest = "F:" + std::string(MaxLogLineBytes - 2, 'a');
  // Bytes with NUL in them are built with an explicit length, since a string built from a plain
  // char pointer would stop at the first NUL.
  struct Case
  {
    const char *name;
    std::string bytes;
    bool nameDamaged, cutLine;
    size_t dropped;
    std::vector<std::string> entries;
  } cases[] = {
    {"whole", "Game\r\nF:x\r\n", false, false, 0, {"F:x"}},
    {"a cut last line", "Game\r\nF:x\r\nF:y", false, true, 0, {"F:x"}},
    {"NUL bytes in a line: that line goes", std::string("Game\r\nF:x\r\nF:\0y\r\nF:z\r\n", 22), false, false, 1, {"F:x", "F:z"}},
    {"zero-filled after the name", "Game\r\n" + std::string(40, '\0'), false, true, 0, {}},
    {"zero-filled lines", "Game\r\n" + std::string(8, '\0') + "\r\n" + std::string(8, '\0') + "\r\n", false, false, 2, {}},
    {"a name with a NUL byte", std::string("Ga\0me\r\nF:x\r\n", 12), true, false, 0, {"F:x"}},
    // One limit whatever ends the line: its end is not counted.
    {"the longest line is kept (CR LF)", "Game\r\n" + longest + "\r\n", false, false, 0, {longest}},
    {"the longest line is kept (LF)", "Game\n" + longest + "\n", false, false, 0, {longest}},
    {"one byte more is damage (CR LF)", "Game\r\n" + longest + "a\r\nF:x\r\n", false, false, 1, {"F:x"}},
    {"one byte more is damage (LF)", "Game\n" + longest + "a\nF:x\n", false, false, 1, {"F:x"}},
    {"one byte more is damage (no line end, no name)", longest + "a", false, false, 1, {}},
    {"a line that is not UTF-8 is damage", "Game\r\nF:a\xFF\r\nF:x\r\n", false, false, 1, {"F:x"}},
    {"so is a torn char", "Game\r\nF:\xE6\xB8\r\nF:x\r\n", false, false, 1, {"F:x"}},
    {"a name that is not UTF-8", "G\xC3\r\nF:x\r\n", true, false, 0, {"F:x"}},
    {"a name with a control char", "G\x01me\r\nF:x\r\n", true, false, 0, {"F:x"}},
    {"a name with a lone CR", "Ga\rme\r\nF:x\r\n", true, false, 0, {"F:x"}},
  };
  // A damaged name only sets nameDamaged and the entries are still read. A damaged line is dropped
  // and counted, while a cut last line only sets cutLine.
  for (const Case &c : cases)
  {
    UninstallLogText log = SplitUninstallLog(c.bytes);
    EXPECT_EQ(c.nameDamaged, log.nameDamaged) << c.name;
    EXPECT_EQ(c.cutLine, log.cutLine) << c.name;
    EXPECT_EQ(c.dropped, log.droppedLines) << c.name;
    EXPECT_EQ(c.entries, Utf8Entries(log)) << c.name;
  }
}

// IsUtf8Text accepts only well-formed UTF-8: it rejects overlong forms, surrogates, values past
// U+10FFFF, stray continuation bytes and sequences cut short. Empty input counts as text.
TEST(UninstallLogTest, Utf8Text)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    bool text;
  } cases[] = {
    {"empty", "", true},
    {"ASCII", "F:C:\\a", true},
    {"two, three and four bytes", "\xC3\xA8\xE6\xB8\xB8\xF0\x9F\x8E\xAE", true},
    {"the mark's char", "\xEF\xBB\xBFGame", true},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    {"a lone continuation byte", "a\x80", false},
    {"a sequence cut by the end", "a\xE6\xB8", false},
    {"a sequence cut by an ASCII byte", "\xE6\xB8" "a", false},
    {"overlong", "\xC0\xAF", false},
    {"overlong in three bytes", "\xE0\x80\xAF", false},
    {"a surrogate", "\xED\xA0\x80", false},
    {"a byte no sequence begins with", "\xFF", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.text, IsUtf8Text(c.bytes.data(), c.bytes.size())) << c.name;
}

TEST(UninstallLogTest, TheClosingRecordVerifiesTheLogWhole)
{
  const std::string head = "Game\r\nD:C:\\G\r\nF:C:\\G\\a\r\n";
  // AppendClosingRecord adds a Z line covering every line before it, the name line included.
  auto closed = [](std::string bytes) {
    AppendClosingRecord(bytes);
    return bytes;
  };
  // The form an earlier version's removal wrote: REST lines allowed after it, not covered.
  auto removal = [](std::string bytes, size_t rest, const std::string &lines) {
    AppendClosingRecord(bytes);
    bytes.insert(bytes.size() - 2, ":" + std::to_string(rest));
    return bytes + lines;
  };
  const std::string finished = closed(head);
  // The count 3 is the name line plus the D and F entries.
  EXPECT_EQ(finished.substr(head.size(), 4), "Z:3:") << "the lines before it, the name included";
  std::string torn = finished;
  // The 'a' before the CR becomes a lead byte of a three-byte sequence, so that line is not UTF-8.
  // It is dropped (1 entry, 1 dropped) and the hash no longer matches.
  torn[torn.find("a\r")] = '\xE6';
  // The same lines in swapped order must give Mismatch, so the record depends on the order of the
  // lines and not only on which lines there are.
  std::string reordered = "Game\r\nF:C:\\G\\a\r\nD:C:\\G\r\n" + finished.substr(head.size());
  // The record itself damaged: its count, or a digit of its hash.
  std::string recounted = finished, rehashed = finished;
  // Index 2 past the head is the count digit '3'; writing '4' leaves the hash untouched.
  recounted[head.size() + 2] = '4';
  // Index 4 past the head is the first hash digit, flipped between '0' and '1' so that it differs
  // whatever it was.
  char &digit = rehashed[head.size() + 4];
  digit = digit == '0' ? '1' : '0';
  // Taken together, the cases show that only the last record counts, that whole lines after it
  // void it unless a rest count allows them, and that a Z line that does not parse is dropped as
  // damage.
  struct Case
  {
    const char *name;
    std::string bytes;
    LogRecord record;
    size_t entries, dropped;
  } cases[] = {
    {"finished", finished, LogRecord::Whole, 2, 0},
    {"behind a byte-order mark", "\xEF\xBB\xBF" + finished, LogRecord::Whole, 2, 0},
    {"with LF line ends", closed("Game\nF:a\n"), LogRecord::Whole, 1, 0},
    {"read in lower case", "Game\r\nz" + closed("Game\r\n").substr(7), LogRecord::Whole, 0, 0},
    {"none: an interrupted installation's", head, LogRecord::None, 2, 0},
    {"its last lines lost at a line end", finished.substr(0, head.size() - 10), LogRecord::None, 1, 0},
    {"lines after it: an earlier version took the log over", finished + "F:b\r\n", LogRecord::None, 3, 0},
    {"a cut line after it is no line", finished + "F:b", LogRecord::Whole, 2, 0},
    {"lines reordered", reordered, LogRecord::Mismatch, 2, 0},
    {"the record moved up: lines shuffled", "Game\r\nD:C:\\G\r\n" + finished.substr(head.size()) + "F:C:\\G\\a\r\n",
      LogRecord::Mismatch, 2, 0},
    {"the record first", "Game\r\n" + finished.substr(head.size()) + head.substr(6), LogRecord::Mismatch, 2, 0},
    {"a char torn", torn, LogRecord::Mismatch, 1, 1},
    {"a line added", "Game\r\nF:x\r\n" + finished.substr(6), LogRecord::Mismatch, 3, 0},
    {"its count changed", recounted, LogRecord::Mismatch, 2, 0},
    {"its hash changed", rehashed, LogRecord::Mismatch, 2, 0},
    {"a stale record, then the finished one", closed(closed("Game\r\n") + "F:a\r\n"), LogRecord::Whole, 1, 0},
    {"a record that does not parse is no entry", head + "Z:3:12\r\n", LogRecord::None, 2, 1},
    {"so is a Z line of no record", head + "Z:x\r\n", LogRecord::None, 2, 1},
    {"an earlier removal's: all its lines", removal(head, 2, "F:b\r\nF:c\r\n"), LogRecord::Whole, 4, 0},
    {"an earlier removal's: some cut off", removal(head, 2, "F:b\r\n"), LogRecord::Whole, 3, 0},
    {"an earlier removal's: all cut off", removal(head, 2, ""), LogRecord::Whole, 2, 0},
    {"an earlier removal's: a line more", removal(head, 2, "F:b\r\nF:c\r\nF:d\r\n"), LogRecord::Mismatch, 5, 0},
    {"an earlier removal's: its head changed", "Game\r\nD:C:\\H" + removal(head, 2, "").substr(13), LogRecord::Mismatch, 2, 0},
  };
  for (const Case &c : cases)
  {
    UninstallLogText log = SplitUninstallLog(c.bytes);
    EXPECT_EQ(c.record, log.record) << c.name;
    EXPECT_EQ(c.entries, log.entries.size()) << c.name;
    EXPECT_EQ(c.dropped, log.droppedLines) << c.name;
  }
}

// The kind is upper-cased, the colon must be the second char, and everything after it is the
// payload, which must not be empty. Later colons stay in the payload.
TEST(UninstallLogTest, ParsingALine)
{
  struct Case
  {
    const char *name;
    const wchar_t *line;
    bool parses;
    wchar_t kind;
    std::wstring payload;
  } cases[] = {
    {"file line", L"F:C:\\Games\\a.txt", true, L'F', L"C:\\Games\\a.txt"},
    {"lower-case kind", L"k:Software\\X", true, L'K', L"Software\\X"},
    {"payload with colons", L"E:!game.exe:C:\\a.txt", true, L'E', L"!game.exe:C:\\a.txt"},
    {"one char of payload", L"D:x", true, L'D', L"x"},
    {"two chars", L"F:", false, 0, L""},
    {"one char", L"F", false, 0, L""},
    {"no colon", L"FC:\\a.txt", false, 0, L""},
    {"empty", L"", false, 0, L""},
    {"null", nullptr, false, 0, L""},
  };
  for (const Case &c : cases)
  {
    // The outputs start cleared; when parsing fails their contents are not checked.
    UninstallLine line{0, L""};
    ASSERT_EQ(ParseUninstallLine(c.line, line), c.parses) << c.name;
    if (!c.parses) continue;
    EXPECT_EQ(line.kind, c.kind) << c.name;
    EXPECT_EQ(line.payload, c.payload) << c.name;
  }

  // However long, the payload is taken whole.
  std::wstring longLine = L"F:" + std::wstring(2000, L'a');
  UninstallLine line{0, L""};
  ASSERT_TRUE(ParseUninstallLine(longLine.c_str(), line));
  // A 2000-char payload comes back in full.
  EXPECT_EQ(line.payload.size(), 2000u);
}

// Each text is encoded as UTF-8 and ends with CR LF, so an empty text gives a bare CR LF.
TEST(UninstallLogTest, LinesAreUtf8WithCrLf)
{
  std::string bytes;
  AppendUtf8Line(bytes, L"Caf\u00e9");
  AppendUtf8Line(bytes, L"F:\u6e38");
  AppendUtf8Line(bytes, L"");
  EXPECT_EQ(bytes, "Caf\xC3\xA9\r\nF:\xE6\xB8\xB8\r\n\r\n");
}

TEST(UninstallLogTest, TheSetupDispatcherUndoesItsKinds)
{
  ScratchFolder dir(L"dispatch");
  // The default platform acts on real files and the real registry, so the keys made here are
  // removed at the end.
  IRemovalPlatform &platform = DefaultRemovalPlatform();
  const std::wstring key = L"Software\\GsDispatchTest", classes = L"GsDispatchTest.Class";
  MakeFolder(dir / L"folder");
  WriteFile(dir / L"file.txt");
  WriteFile(dir / L"lower.txt");
  WriteFile(dir / L"conditional.txt");
  WriteFile(dir / L"program.exe");
  platform.CreateKey(HkeyLocalMachine, key.c_str());
  platform.CreateKey(HkeyClassesRoot, classes.c_str());
  platform.WriteText(HkeyCurrentUser, key.c_str(), L"Volume", L"10");

  // The unknown kind X, the bare "F" and the colonless "F;" line must do nothing. In "E::" the
  // condition before the second colon is empty.
  const std::vector<std::wstring> lines = {L"F:" + (dir / L"file.txt"), L"f:" + (dir / L"lower.txt"),
    L"D:" + (dir / L"folder"), L"K:" + key, L"C:" + classes, L"E::" + (dir / L"conditional.txt"),
    L"U:" + key + L":Volume", L"P:A:Saves", L"W:" + (dir / L"program.exe"), L"X:anything", L"F",
    L"F;" + (dir / L"program.exe")};
  // Each line is handled on its own, and a line that does not parse or has an unknown kind is
  // passed over without stopping the rest.
  for (const std::wstring &line : lines) ProcessUninstallLine(platform, line.c_str());

  EXPECT_FALSE(Exists(dir / L"file.txt"));
  EXPECT_FALSE(Exists(dir / L"lower.txt"));
  EXPECT_FALSE(Exists(dir / L"folder"));
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, key));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, classes));
  // A file copied under a condition goes whatever the condition says by now; W lines belong to
  // the uninstall program (the rollback takes them itself); a user value goes alone.
  EXPECT_FALSE(Exists(dir / L"conditional.txt"));
  // Only the W line and the malformed "F;" line name program.exe, so it survives both.
  EXPECT_TRUE(Exists(dir / L"program.exe"));
  std::wstring volume;
  // The U line removes only the Volume value; the current user's key itself stays and is cleaned
  // up below.
  EXPECT_EQ(platform.ReadText(HkeyCurrentUser, key.c_str(), L"Volume", 64, volume), RemovalNotFound);
  EXPECT_TRUE(KeyExists(HkeyCurrentUser, key));
  DeleteRegistryTree(platform, HkeyCurrentUser, key.c_str(), true);
}

TEST(UninstallLogTest, CommonKindsAreTheSameForBothPrograms)
{
  // The recording platform keeps calls in memory instead of touching the system.
  RecordingRemovalPlatform platform;
  // A G payload is a GUID, a colon, then the path of the helper library.
  UninstallLine line{L'G', L"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}:C:\\Games\\GameuxInstallHelper.dll"};
  // The G kind is handled, and it makes exactly one recorded Game Explorer call.
  EXPECT_TRUE(ProcessCommonUninstallLine(platform, line));
  EXPECT_EQ(platform.gameExplorerCalls.size(), 1u);
  // ProcessCommonUninstallLine returns false for each of these kinds, whatever the payload.
  for (wchar_t kind : {L'C', L'E', L'K', L'P', L'U', L'W', L'Z'})
    EXPECT_FALSE(ProcessCommonUninstallLine(platform, UninstallLine{kind, L"Software\\GsNothing"})) << char(kind);
}
