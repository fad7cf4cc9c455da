// Tests of the order in which a removal takes a log's lines, and of the log rewritten in it.
#include "Setup/UnInstall/removalOrder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Common/windowsValues.hpp"
#include "Setup/WinApp/pathText.hpp"

namespace
{
using Lines = std::vector<std::wstring>;

// The log's own path. OrderForRemoval puts the lines that name this file into ownFiles and the
// folders that hold it into holding. The first case shows this with C:\Games and C:\Games\Dunmere.
const CStringW LogPath = L"C:\\Games\\Dunmere\\UnInstall.log";
// The Add/Remove Programs key line for the name "Dunmere". With that name passed to
// OrderForRemoval, this line goes into order.entry, and so does the same key in other letter case.
// The key with " 2" after the name stays in rest.
const std::wstring Entry = std::wstring(L"K:") + AddRemoveProgramsKeys + L"Dunmere";

/// `lines` as a log's entries, in their order.
LogEntries Entries(const Lines &lines)
{
  // Built straight from the program's text with no reading step, so its result can be compared
  // with what ReadEntries gives for the same lines.
  LogEntries entries;
  // Each line goes in as given, the empty one too. Dropping empty lines is left to
  // OrderForRemoval, and the malformed-lines case checks that on this path and on both read ones.
  for (const std::wstring &line : lines) entries.Add(line);
  return entries;
}

/// Where each line of `order.rest` starts in its rewrite that gave `cuts`, first to last.
std::vector<uint64_t> Starts(const RemovalOrder &order, RemovalLogCuts cuts)
{
  // One start per rest line, kept in rest's order whatever order the calls take.
  std::vector<uint64_t> starts(order.rest.size());
  // i-- > 0 runs i from the last index down to 0 and stops at once when rest is empty, with no
  // unsigned wrap. Each slot gets the byte offset that cuts.Before gives for that rest line in the
  // rewrite.
  for (size_t i = starts.size(); i-- > 0;) starts[i] = cuts.Before(order, i);
  return starts;
}

/// `lines` as a log's entries read from its file: the name, then each line with `lineEnd`.
LogEntries ReadEntries(const Lines &lines, const char *lineEnd = "\r\n")
{
  // The text of a file: the app name line, then each entry as UTF-8, each ended by lineEnd. So the
  // same lines pass through the reader's splitting and decoding.
  std::string bytes = std::string("Dunmere") + lineEnd;
  for (const std::wstring &line : lines) bytes += WideToUtf8(line.c_str()).Data() + std::string(lineEnd);
  // Only the entries are kept. The reader's verdict on the record is not looked at in these cases.
  return SplitUninstallLog(bytes).entries;
}
} // namespace

TEST(RemovalOrderTest, TheLogTheFoldersThatHoldItAndItsEntryGoLast)
{
  // One log's lines, then the texts expected in each of the order's five groups, in order. In the
  // first case the log's UnInstall.log, .csv and .exe go to ownFiles in reverse log order (log,
  // csv, exe). The two folders that hold the log go to holding in log order, and the data folder,
  // pak file and other key stay in rest in log order.
  struct Case
  {
    const char *name;
    Lines entries;
    Lines profile, holding, ownFiles, entry, rest;
  } cases[] = {
    {"as the setup program writes it: the program that Add/Remove Programs starts waits too",
      {L"D:C:\\Games", L"D:C:\\Games\\Dunmere", L"D:C:\\Games\\Dunmere\\Data", L"F:C:\\Games\\Dunmere\\Data\\a.pak",
        L"F:C:\\Games\\Dunmere\\UnInstall.exe", L"F:C:\\Games\\Dunmere\\UnInstall.csv", L"K:Software\\Dunmere", Entry,
        L"P:P:profile.cfg", L"F:C:\\Games\\Dunmere\\UnInstall.log"},
      {L"P:P:profile.cfg"}, {L"D:C:\\Games", L"D:C:\\Games\\Dunmere"},
      {L"F:C:\\Games\\Dunmere\\UnInstall.log", L"F:C:\\Games\\Dunmere\\UnInstall.csv", L"F:C:\\Games\\Dunmere\\UnInstall.exe"},
      {Entry}, {L"D:C:\\Games\\Dunmere\\Data", L"F:C:\\Games\\Dunmere\\Data\\a.pak", L"K:Software\\Dunmere"}},
    {"paths and keys in any letter case, either separator",
      {L"d:c:/games/DUNMERE/", L"f:c:/GAMES/dunmere/uninstall.LOG", L"k:SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
        L"Uninstall\\dunmere"},
      {}, {L"d:c:/games/DUNMERE/"}, {L"f:c:/GAMES/dunmere/uninstall.LOG"},
      {L"k:SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\dunmere"}, {}},
    {"paths spelled with \".\" and \"..\": the files they name",
      {L"D:C:\\Games\\.\\Dunmere", L"F:C:\\Games\\Data\\..\\Dunmere\\UnInstall.exe", L"D:C:\\Games\\Dunmere\\..\\Other"},
      {}, {L"D:C:\\Games\\.\\Dunmere"}, {L"F:C:\\Games\\Data\\..\\Dunmere\\UnInstall.exe"}, {},
      {L"D:C:\\Games\\Dunmere\\..\\Other"}},
    {"names that only begin alike stay in their place",
      {L"D:C:\\Games\\Dunmere 2", L"F:C:\\Games\\Dunmere\\UnInstall.log.new", Entry + L" 2", L"F:C:\\Games\\Dunmere\\UnInstal.log",
        L"F:C:\\Games\\Dunmere.exe\\UnInstall"},
      {}, {}, {}, {}, {L"D:C:\\Games\\Dunmere 2", L"F:C:\\Games\\Dunmere\\UnInstall.log.new", Entry + L" 2",
        L"F:C:\\Games\\Dunmere\\UnInstal.log", L"F:C:\\Games\\Dunmere.exe\\UnInstall"}},
    {"empty and malformed lines: malformed ones stay, empty ones go", {L"", L"x", L"F:"}, {}, {}, {}, {}, {L"x", L"F:"}},
    {"a Game Explorer entry is taken before the files, though a repair wrote its library's line after it",
      {L"F:C:\\Games\\Dunmere\\gx.dll", L"G:{00000000-0000-0000-0000-000000000001}:C:\\Games\\Dunmere\\gx.dll",
        L"F:C:\\Games\\Dunmere\\a.pak", L"F:C:\\Games\\Dunmere\\gx.dll"},
      {}, {}, {}, {},
      {L"F:C:\\Games\\Dunmere\\gx.dll", L"F:C:\\Games\\Dunmere\\a.pak", L"F:C:\\Games\\Dunmere\\gx.dll",
        L"G:{00000000-0000-0000-0000-000000000001}:C:\\Games\\Dunmere\\gx.dll"}},
  };
  // Each case is checked on three sources of the same lines: built in memory, read from a file
  // with CR LF ends, and read from one with LF ends.
  for (const Case &c : cases)
  {
    // The same whether the lines were made by the program or read from a file.
    for (LogEntries entries : {Entries(c.entries), ReadEntries(c.entries), ReadEntries(c.entries, "\n")})
    {
      // The name passed is the one Entry ends with, so the key line is recognised as this
      // program's entry.
      RemovalOrder order = OrderForRemoval(entries, LogPath, CStringW(L"Dunmere"));
      // Texts turns a group's members back into the lines' text, so each group is compared as
      // strings in its order.
      EXPECT_EQ(c.profile, order.Texts(order.profile)) << c.name;
      EXPECT_EQ(c.holding, order.Texts(order.holding)) << c.name;
      EXPECT_EQ(c.ownFiles, order.Texts(order.ownFiles)) << c.name;
      EXPECT_EQ(c.entry, order.Texts(order.entry)) << c.name;
      EXPECT_EQ(c.rest, order.Texts(order.rest)) << c.name;
    }
  }
  // With an empty log path nothing is taken as the log's own file or as the entry, so both lines
  // stay in rest.
  RemovalOrder none = OrderForRemoval(Entries({L"F:C:\\Games\\Dunmere\\UnInstall.log", Entry}), CStringW(), CStringW(L"Dunmere"));
  EXPECT_EQ(2u, none.rest.size()) << "without a log path nothing waits";
}

TEST(RemovalOrderTest, CuttingTheRewrittenLogAtALineLeavesTheLinesBeforeIt)
{
  // A folder, a file with a non-ASCII name, a profile line, another file and the log itself. The
  // profile line, the folder and the log leave rest, which keeps only the two pak files.
  RemovalOrder order = OrderForRemoval(Entries({L"D:C:\\Games\\Dunmere", L"F:C:\\Games\\Dunmere\\\u00E9.pak", L"P:M:x",
    L"F:C:\\Games\\Dunmere\\b.pak", L"F:C:\\Games\\Dunmere\\UnInstall.log"}), LogPath, CStringW(L"Dunmere"));
  RemovalLogCuts cuts;
  // false writes no records, so the bytes are the name and the lines alone, as the expected text
  // shows.
  std::string bytes = RemovalLogBytes("Dunmere", order, false, cuts);
  std::vector<uint64_t> starts = Starts(order, cuts);
  // The rewrite's order here: the name, the profile line, the holding folder, the log's own line,
  // then rest in log order. The é is written as its UTF-8 bytes and every line ends with CR LF.
  EXPECT_EQ("Dunmere\r\nP:M:x\r\nD:C:\\Games\\Dunmere\r\nF:C:\\Games\\Dunmere\\UnInstall.log\r\n"
            "F:C:\\Games\\Dunmere\\\xC3\xA9.pak\r\nF:C:\\Games\\Dunmere\\b.pak\r\n",
    bytes);
  ASSERT_EQ(2u, starts.size());
  for (size_t i = 0; i < starts.size(); ++i)
  {
    // Reading only the bytes before rest line i must end exactly on a line boundary, so no line is
    // reported as cut.
    UninstallLogText cut = SplitUninstallLog(bytes.substr(0, starts[i]));
    EXPECT_FALSE(cut.cutLine) << i;
    // Trace: i = 0 keeps the P line, the folder and the log (3 entries); i = 1 adds the é.pak line
    // (4).
    EXPECT_EQ(3 + i, cut.entries.size()) << "the P line, the folder and the log stay with the lines before " << i;
  }
}

TEST(RemovalOrderTest, TheRewrittenLogVerifiesCutAtEachLineAndNotChanged)
{
  // Rest is a.pak, b.pak and the key, three lines. The folder and the log's own line form the
  // head.
  RemovalOrder order = OrderForRemoval(Entries({L"D:C:\\Games\\Dunmere", L"F:C:\\Games\\Dunmere\\a.pak",
    L"F:C:\\Games\\Dunmere\\b.pak", L"K:Software\\Dunmere", L"F:C:\\Games\\Dunmere\\UnInstall.log"}), LogPath,
    CStringW(L"Dunmere"));
  RemovalLogCuts cuts;
  // true writes a record after the head and after each rest line. The layout noted below shows
  // where they fall.
  const std::string bytes = RemovalLogBytes("Dunmere", order, true, cuts);
  std::vector<uint64_t> starts = Starts(order, cuts);
  ASSERT_EQ(3u, starts.size());
  // The lines of the log as written, each with its line end; the rest's lines with the record
  // that follows each.
  std::vector<std::string> lines;
  // Splits at each '\n' and keeps it in its piece, so joining the pieces gives the bytes back
  // unchanged.
  for (size_t at = 0, end; at < bytes.size(); at = end + 1) lines.push_back(bytes.substr(at, (end = bytes.find('\n', at)) + 1 - at));
  // The log with `change` made to its lines.
  auto edit = [&](const std::function<void(std::vector<std::string> &)> &change) {
    // Each edit works on a copy, so every damaged case starts from the bytes as written.
    std::vector<std::string> copy = lines;
    change(copy);
    std::string text;
    for (const std::string &part : copy) text += part;
    return text;
  };
  // lines: 0 name, 1 D, 2 own F, 3 record, 4 a.pak, 5 record, 6 b.pak, 7 record, 8 key, 9 record.
  ASSERT_EQ(10u, lines.size());
  // Pins the layout that the edits count on: index 8 must be the key line, with its record at 9.
  ASSERT_EQ("K:Software\\Dunmere\r\n", lines[8]);
  struct Case
  {
    std::string name;
    std::string bytes;
    LogRecord record;
    size_t entries;
  };
  // The whole log reads as Whole with five entries: the folder, the log's own line and the three
  // rest lines.
  std::vector<Case> cases{{"as written", bytes, LogRecord::Whole, 5}};
  // Cut before rest line i, the text ends with the record of everything before it, so it still
  // reads as Whole. Trace: i = 0 keeps the folder and the log (2); i = 2 keeps a.pak and b.pak as
  // well (4).
  for (size_t i = 0; i < starts.size(); ++i)
    cases.push_back({"cut before rest line " + std::to_string(i), bytes.substr(0, starts[i]),
      LogRecord::Whole, 2 + i});
  // Every edit that touches bytes a record covers gives Mismatch, even the last-line case, which
  // only lowers the 'S' of Software. So the records do not ignore letter case. Only an edit after
  // the last record (a line added, or the last record dropped) gives None.
  std::vector<Case> damaged{
    {"a rest line changed", edit([](std::vector<std::string> &l) { l[6][3] = 'X'; }), LogRecord::Mismatch, 5},
    {"the last line changed", edit([](std::vector<std::string> &l) { l[8][2] = 's'; }), LogRecord::Mismatch, 5},
    {"a rest line dropped", edit([](std::vector<std::string> &l) { l.erase(l.begin() + 6); }), LogRecord::Mismatch, 4},
    {"a rest line dropped with its record", edit([](std::vector<std::string> &l) { l.erase(l.begin() + 6, l.begin() + 8); }),
      LogRecord::Mismatch, 4},
    {"two rest lines swapped", edit([](std::vector<std::string> &l) { std::swap(l[4], l[6]); }), LogRecord::Mismatch, 5},
    {"two rest lines swapped with their records",
      edit([](std::vector<std::string> &l) { std::swap(l[4], l[6]); std::swap(l[5], l[7]); }), LogRecord::Mismatch, 5},
    {"a line added between", edit([](std::vector<std::string> &l) { l.insert(l.begin() + 6, "F:C:\\x\r\n"); }),
      LogRecord::Mismatch, 6},
    {"a line added after the last record: no record of it",
      edit([](std::vector<std::string> &l) { l.push_back("F:C:\\x\r\n"); }), LogRecord::None, 6},
    {"the last record dropped: none of the last line",
      edit([](std::vector<std::string> &l) { l.pop_back(); }), LogRecord::None, 5},
    {"a head line changed", edit([](std::vector<std::string> &l) { l[1][3] = 'D'; }), LogRecord::Mismatch, 5},
  };
  // The damaged cases run after the sound ones in the same loop.
  cases.insert(cases.end(), damaged.begin(), damaged.end());
  for (const Case &c : cases)
  {
    // Each text goes to the reader as a whole file.
    UninstallLogText read = SplitUninstallLog(c.bytes);
    EXPECT_EQ(c.record, read.record) << c.name;
    EXPECT_EQ(c.entries, read.entries.size()) << c.name;
    // No case makes the reader drop a line: the damage shows in the record alone.
    EXPECT_EQ(0u, read.droppedLines) << c.name;
  }
}

TEST(RemovalOrderTest, ARewrittenLogThatNoReaderWouldTakeIsNotWritten)
{
  // Lines of 1,000 bytes that fill the largest log nearly: their records take it past.
  RemovalOrder order;
  // MaxLogFileBytes / 1000 lines, each "F:C:\Games\" (11 characters), a 9-digit number and 977
  // letters: 997 characters before the line end. Together they come near the largest size, and a
  // record after each line takes the rewrite past it.
  for (size_t i = 0; i < MaxLogFileBytes / 1000; ++i)
    order.rest.push_back(order.lines.Add(L"F:C:\\Games\\" + std::to_wstring(100000000 + i) + std::wstring(977, L'a')));
  RemovalLogCuts cuts;
  // With records the rewrite would be larger than a reader takes, so RemovalLogBytes returns
  // nothing instead of a log.
  EXPECT_TRUE(RemovalLogBytes("Dunmere", order, true, cuts).empty());
  std::string open = RemovalLogBytes("Dunmere", order, false, cuts);
  EXPECT_GE(MaxLogFileBytes, open.size()) << "without records the same lines fit";
  // cuts was filled again by the open rewrite, so these starts are that rewrite's offsets. The
  // first rest line starts right after the name line.
  EXPECT_EQ(open.find("F:C:\\Games\\100000000"), Starts(order, cuts).front()) << "the first line of rest starts after the name";
}

TEST(RemovalOrderTest, ALogTakenAtItsWordOnlyInsideItsFolderKeepsWhatItNamesThere)
{
  // Links are the replay's to refuse, when it comes to the line (RemovalPathTest).
  const std::wstring link = L"C:\\Games\\Dunmere\\link";
  // Each line, with whether KeepInsideFolder leaves it. In these cases only D, F and E lines whose
  // path lies below C:\Games\Dunmere are kept, in any letter case or separator. These all go:
  // "..", "...", a segment ending in a space or a dot, the "\\?\" prefix, a colon inside a
  // segment, the sibling "Dunmere 2", and every K, C, G and W line.
  struct Case
  {
    std::wstring line;
    bool kept;
  } cases[] = {
    {L"D:C:\\Games\\Dunmere", true},
    {L"D:c:/games/dunmere/Data/", true},
    {L"F:C:\\Games\\Dunmere\\Data\\a.pak", true},
    {L"E:!a.pak:C:\\Games\\Dunmere\\b.pak", true},
    {L"F:" + link, true},
    {L"F:" + link + L"\\save.sav", true},
    {L"F:c:\\GAMES/dunmere\\\\Data\\a.pak", true},
    {L"D:C:\\Games", false},
    {L"D:C:\\Games\\Dunmere\\..", false},
    {L"F:C:\\Games\\Dunmere\\Data\\..\\..\\x.txt", false},
    {L"F:C:\\Games\\Dunmere\\...\\x.txt", false},
    {L"F:C:\\Games\\Dunmere\\.. \\x.txt", false},
    {L"F:C:\\Games\\Dunmere\\j \\x.dll", false},
    {L"F:C:\\Games\\Dunmere\\x..\\y.dll", false},
    {L"F:\\\\?\\C:\\Games\\Dunmere\\x.dll", false},
    {L"F:C:\\Games\\Dunmere\\Data:x.dll", false},
    {L"F:C:\\Games\\Dunmere 2\\x.txt", false},
    {L"F:C:\\Users\\Player\\Documents\\save.sav", false},
    {L"E:!a.pak:C:\\Users\\Player\\Documents\\save.sav", false},
    {L"E:no colon", false},
    {L"K:Software\\Dunmere", false},
    {L"C:.dunmere", false},
    {L"G:{00000000-0000-0000-0000-000000000000}:C:\\Games\\Dunmere\\gx.dll", false},
    {L"W:C:\\Games\\Dunmere\\game.exe", false},
  };
  // The P line, the log and the entry come first, so the test also sees what KeepInsideFolder does
  // to the profile, ownFiles and entry groups.
  std::vector<std::wstring> entries{L"P:P:profile.cfg", L"F:C:\\Games\\Dunmere\\UnInstall.log", Entry};
  for (const Case &c : cases) entries.push_back(c.line);
  RemovalOrder order = OrderForRemoval(Entries(entries), LogPath, CStringW(L"Dunmere"));
  // Applied after ordering, it prunes the groups that OrderForRemoval made.
  KeepInsideFolder(order, CStringW(L"C:\\Games\\Dunmere"));
  // The profile and entry lines are dropped, while the log's own line stays in ownFiles.
  EXPECT_TRUE(order.profile.empty());
  EXPECT_TRUE(order.entry.empty());
  EXPECT_EQ(Lines{L"F:C:\\Games\\Dunmere\\UnInstall.log"}, order.Texts(order.ownFiles));
  // Of the folders that hold the log, only the install folder itself stays. Its D line is expected
  // here and not in rest.
  EXPECT_EQ(Lines{L"D:C:\\Games\\Dunmere"}, order.Texts(order.holding));
  Lines kept;
  for (const Case &c : cases)
    if (c.kept && c.line != L"D:C:\\Games\\Dunmere") kept.push_back(c.line);
  EXPECT_EQ(kept, order.Texts(order.rest));
}

TEST(RemovalOrderTest, TheRewrittenLogKeepsItsNameAsRead)
{
  // The reader skips one mark: a name that begins with the mark's bytes gets a mark before it.
  for (const std::string name : {"Dunmere", "\xEF\xBB\xBF" "Dunmere", "\xEF\xBB\xBF\xEF\xBB\xBF" "Dunmere"})
  {
    RemovalLogCuts cuts;
    // One entry line with records, so the name's round trip is also checked against a Whole
    // record.
    std::string bytes = RemovalLogBytes(name, OrderForRemoval(Entries({L"F:x"}), LogPath, CStringW(L"Dunmere")), true, cuts);
    UninstallLogText again = SplitUninstallLog(bytes);
    // No mark, one mark and two marks each come back as written. The writer adds a mark before any
    // name that begins with the mark's bytes, and the reader skips just that one.
    EXPECT_EQ(name, again.appName);
    EXPECT_EQ(LogRecord::Whole, again.record);
    EXPECT_EQ(Lines{L"F:x"}.size(), again.entries.size());
  }
}

TEST(RemovalOrderTest, ARewriteOfTheLargestSizeIsWrittenAndOneByteMoreIsNot)
{
  // Run once without records and once with them.
  for (bool closed : {false, true})
  {
    // Lines of about 4,000 bytes read from a log with LF line ends (smaller than the rewrite,
    // which ends them with CR LF), then the last ones padded until the rewrite takes exactly
    // the largest size: padding adds bytes, not lines, so the records keep their sizes.
    std::vector<std::string> lines{"F:C:\\Games\\Dunmere\\UnInstall.log"};
    // MaxLogFileBytes / 4200 lines of 19 + 9 + 3977 = 4005 characters each. Read from LF-ended
    // text, each line grows by one byte in the CR LF rewrite.
    for (size_t i = 0; i < MaxLogFileBytes / 4200; ++i)
      lines.push_back("V:Software\\Dunmere:" + std::to_string(100000000 + i) + std::string(3977, 'a'));
    RemovalOrder order;
    RemovalLogCuts cuts;
    // Reads the lines as a file would be read, orders them and rewrites them. order and cuts keep
    // this rewrite's state for the checks after it.
    auto rewrite = [&] {
      std::string log = "Dunmere\n";
      for (const std::string &line : lines) log += line + "\n";
      UninstallLogText read = SplitUninstallLog(std::move(log));
      order = OrderForRemoval(std::move(read.entries), LogPath, CStringW(L"Dunmere"));
      return RemovalLogBytes("Dunmere", order, closed, cuts);
    };
    // The unpadded rewrite must fit, or the padding below would have no room to fill.
    std::string shorter = rewrite();
    ASSERT_FALSE(shorter.empty()) << closed;
    // Bytes still free below the largest size.
    size_t missing = MaxLogFileBytes - shorter.size();
    // Pads from the last line back, adding min(missing, MaxLogLineBytes / 2) 'b's to each line in
    // turn. Trace: with missing = 5, the last line gets five 'b's and the loop ends at missing ==
    // 0.
    for (size_t i = lines.size(); missing != 0; missing -= std::min(missing, MaxLogLineBytes / 2))
      lines[--i] += std::string(std::min(missing, MaxLogLineBytes / 2), 'b');
    std::string largest = rewrite();
    // Padding adds bytes but no lines, and the records keep their sizes, so the second rewrite
    // lands exactly on the largest size.
    EXPECT_EQ(MaxLogFileBytes, largest.size()) << closed;
    // Cut before its last line, it ends with the record of all before: the records' sizes,
    // reckoned from the end back, hold to the first line of the rest.
    std::vector<uint64_t> starts = Starts(order, cuts);
    // The log's own line is not in rest, so rest starts at the first V line.
    EXPECT_EQ(largest.find("V:"), starts.front()) << closed;
    // Cut before the last rest line, every line but that one stays. With records the text ends on
    // the record of all before it and reads Whole; without records it has none.
    UninstallLogText cut = SplitUninstallLog(largest.substr(0, starts.back()));
    EXPECT_EQ(lines.size() - 1, cut.entries.size()) << closed;
    EXPECT_EQ(closed ? LogRecord::Whole : LogRecord::None, cut.record) << closed;
    UninstallLogText read = SplitUninstallLog(largest);
    // A file of exactly the largest size is not too large for the reader.
    EXPECT_FALSE(read.tooLarge) << closed;
    EXPECT_EQ(lines.size(), read.entries.size()) << closed;
    EXPECT_EQ(closed ? LogRecord::Whole : LogRecord::None, read.record) << closed;
    // One byte more on the last line takes the rewrite past the limit, and nothing is written.
    lines.back() += "b";
    EXPECT_TRUE(rewrite().empty()) << closed;
  }
}

TEST(RemovalOrderTest, WhatTheLogNamesBelowAFolderIsFoundByThePathsKeyHowEverItIsSpelled)
{
  // Read through the file path. The folder asked about below is C:\Games, so C:\Games itself and
  // C:\Program Files\x.dll are named by the log but not below that folder.
  RemovalOrder order = OrderForRemoval(ReadEntries({L"D:C:\\Games\\Dunmere", L"F:C:\\Games\\Dunmere\\a.pak",
    L"E:!a.pak:C:\\Games\\Dunmere\\b.pak", L"K:Software\\Dunmere", L"F:C:\\Games\\Dunmere\\UnInstall.log",
    L"F:C:\\Program Files\\x.dll", L"D:C:\\Games"}), LogPath, CStringW(L"Dunmere"));
  // Hashes of the paths the order names below C:\Games. Asked through NamesPath, letter case and
  // separator make no difference, as the first cases show.
  std::vector<uint64_t> named = NamedPathHashes(order, CStringW(L"C:\\Games"));
  struct Case
  {
    const wchar_t *path;
    bool named;
  } cases[] = {
    {L"C:\\Games\\Dunmere", true},
    {L"c:/games/dunmere", true},
    {L"C:\\Games\\Dunmere\\A.PAK", true},
    {L"C:\\Games\\Dunmere\\b.pak", true},
    {L"C:\\Games\\Dunmere\\UnInstall.log", true},
    {L"C:\\Games\\Dunmere\\c.pak", false},
    {L"!a.pak:C:\\Games\\Dunmere\\b.pak", false},
    {L"Software\\Dunmere", false},
    // Named, but not below the folder: the note on a kept folder never asks about them.
    {L"C:\\Games", false},
    {L"C:\\Program Files\\x.dll", false},
  };
  // The E line's path counts as named, but the E line's text after its prefix does not, and
  // neither does the K line's key.
  for (const Case &c : cases) EXPECT_EQ(c.named, NamesPath(named, CStringW(c.path))) << c.path;
}
