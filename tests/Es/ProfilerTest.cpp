// Tests of the Profiler's counters, frame ends and reports.
#include "Es/Profiler/profiler.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/recordingFrame.hpp"

namespace
{
/// An event profiler over its own records, reporting into a file of the test's folder.
struct EventProfilerFixture
{
  // Counter storage handed to the profiler below. Members are destroyed in reverse order, so this
  // array outlives the profiler that writes into it.
  ProfilerCounter counters[150];
  // The 150 caps registration: the 151st new name returns -1, as
  // RegistrationFindsNamesAndReportsAFullTable shows. The false selects the event-profiler
  // columns, and true selects the timing ones: 123456 prints as "123k" here but as seconds in the
  // timing profiler.
  Profiler profiler{false, 150, counters, 0, nullptr};
};

/// A frame whose frame value is fixed.
class FrameValueFrame : public RecordingFrame
{
public:
  // EndFrameKeepsHistoryAndAverages expects lastFrame to be 42, so EndFrame takes this value from
  // the frame.
  int GetFrameValue() override { return 42; }
};

// Reads a whole report file into one string per line, without line ends. A missing file gives an
// empty vector, so the size assertions fail instead of reading out of range.
std::vector<std::string> ReadLines(const char *name)
{
  std::ifstream file(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}
} // namespace

// The event profiler starts with three counters of its own, at indexes 0 to 2 in this order. Each
// is in the quoted category "other", has param 1024 and is disabled, since that category has no
// leading star.
TEST(ProfilerTest, EventProfilerRegistersItsOwnCounters)
{
  EventProfilerFixture f;
  // ASSERT rather than EXPECT, so the loop never reads counters that were never registered.
  ASSERT_EQ(3, f.profiler.CounterCount());
  const char *names[] = {"mSize", "tHeap", "tGRAM"};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(i, f.profiler.FindCounter(names[i]));
    EXPECT_STREQ("\"other\"", f.profiler.Counter(i).category);
    EXPECT_EQ(1024, f.profiler.Counter(i).param);
    EXPECT_FALSE(f.profiler.Counter(i).enabled);
  }
}

TEST(ProfilerTest, RegistrationFindsNamesAndReportsAFullTable)
{
  RecordingFrame frame;
  EventProfilerFixture f;
  // A param of 0 is stored as 1, as the check two lines down shows. Registering the same name
  // again with 5 returns the old index and leaves that param alone.
  int io = f.profiler.RegisterCounter("io", "*files", 0);
  EXPECT_EQ(io, f.profiler.RegisterCounter("io", "other", 5)) << "same name, same index";
  EXPECT_EQ(1, f.profiler.Counter(io).param);
  // Fills every remaining slot up to 150. None of these registrations writes anything to the
  // frame.
  for (int i = f.profiler.CounterCount(); i < 150; ++i)
    ASSERT_GE(f.profiler.RegisterCounter(("c" + std::to_string(i)).c_str(), "", 1), 0);
  EXPECT_TRUE(frame.Texts().empty());
  // Each name past the limit returns -1 and logs one LogError. The count in the message keeps
  // rising (151, then 152) although nothing is stored and CounterCount stays 150.
  EXPECT_EQ(-1, f.profiler.RegisterCounter("one too many", "", 1));
  EXPECT_EQ(-1, f.profiler.RegisterCounter("two too many", "", 1));
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("LogError", entries[0].operation);
  EXPECT_EQ("No more counters enabled 151/150, one too many ignored", entries[0].text);
  EXPECT_EQ("No more counters enabled 152/150, two too many ignored", entries[1].text);
  EXPECT_EQ(150, f.profiler.CounterCount());
  // The name lookup comes before the capacity check, so a full table still finds "io".
  EXPECT_EQ(io, f.profiler.RegisterCounter("io", "", 1)) << "known names are still found";
}

TEST(ProfilerTest, NamesAndCategoriesAreCut)
{
  EventProfilerFixture f;
  // Names are cut to 31 characters and categories to 15. The leading star counts as one of those
  // 15.
  int i = f.profiler.RegisterCounter("a-counter-name-longer-than-31-chars", "*category-too-long", 1);
  EXPECT_STREQ("a-counter-name-longer-than-31-c", f.profiler.Counter(i).name);
  EXPECT_STREQ("*category-too-l", f.profiler.Counter(i).category);
}

TEST(ProfilerTest, StarCategoryEnablesCounters)
{
  struct
  {
    const char *category;
    bool enabled;
  } cases[] = {{"*io", true}, {"*", true}, {"io", false}, {"", false}, {"io*", false}, {"\"*\"", false}};
  EventProfilerFixture f;
  for (const auto &c : cases)
  {
    // The "n" prefix gives each case a distinct name, the empty category included, so every case
    // registers a new counter instead of finding an earlier one.
    int i = f.profiler.RegisterCounter(("n" + std::string(c.category)).c_str(), c.category, 1);
    EXPECT_EQ(c.enabled, f.profiler.Counter(i).enabled) << c.category;
  }
}

TEST(ProfilerTest, EnableCategorySwitchesMatchingAndUncategorisedCounters)
{
  EventProfilerFixture f;
  int files = f.profiler.RegisterCounter("files", "disk-io", 1);
  int plain = f.profiler.RegisterCounter("plain", "", 1);
  int net = f.profiler.RegisterCounter("net", "network", 1);
  // "io" switches on "disk-io" but not "network", so the category need not equal the name given.
  // Counters with an empty category are switched as well.
  f.profiler.EnableCategory("io", true);
  EXPECT_TRUE(f.profiler.Counter(files).enabled);
  EXPECT_TRUE(f.profiler.Counter(plain).enabled);
  EXPECT_FALSE(f.profiler.Counter(net).enabled);
  f.profiler.EnableCategory("io", false);
  EXPECT_FALSE(f.profiler.Counter(files).enabled);
}

TEST(ProfilerTest, HandleRegistersOnFirstUseAndCounts)
{
  EventProfilerFixture f;
  ProfilerCounterHandle handle;
  // The handle has no index yet, so this amount is dropped: the value checked below is 120, not
  // 125.
  handle.Add(5); // no profiler yet: nothing
  // The star category makes Init register and enable the counter in one step.
  handle.Init(f.profiler, "bytes", "*io", 0);
  ASSERT_GE(handle.Index(), 0);
  EXPECT_TRUE(handle.IsEnabled());
  handle.Add(100);
  handle.Add(20);
  const ProfilerCounter &c = f.profiler.Counter(handle.Index());
  // value sums the amounts added and count counts the Add calls, both since the last EndFrame.
  EXPECT_EQ(120, c.value.load());
  EXPECT_EQ(2, c.count.load());
}

TEST(ProfilerTest, EndFrameKeepsHistoryAndAverages)
{
  FrameValueFrame frame;
  EventProfilerFixture f;
  // Param 2 divides this counter's values when the average is taken.
  ProfilerCounterHandle handle(f.profiler, "events", "", 2);
  const ProfilerCounter &c = f.profiler.Counter(handle.Index());
  // Three frames with 10, nothing and 5 give per-frame values 5, 0 and 2.5, whose mean 2.5 rounds
  // up to 3.
  int values[] = {10, 0, 5};
  for (int v : values)
  {
    if (v) handle.Add(v);
    // Each EndFrame shifts the history, so the newest frame always sits at ProfilerHistoryFrames -
    // 1 and these three frames fill the last three slots.
    f.profiler.EndFrame(60, 0, 3);
  }
  EXPECT_EQ(10, c.historyValue[ProfilerHistoryFrames - 3]);
  EXPECT_EQ(0, c.historyValue[ProfilerHistoryFrames - 2]);
  EXPECT_EQ(5, c.historyValue[ProfilerHistoryFrames - 1]);
  // Only one Add happened in the last frame.
  EXPECT_EQ(1, c.historyCount[ProfilerHistoryFrames - 1]);
  EXPECT_EQ(3, c.average) << "round((10/2 + 0 + 5/2) / 3)";
  // EndFrame resets the running value to 0 after moving it into the history.
  EXPECT_EQ(0, c.value.load());
  EXPECT_EQ(42, c.lastFrame);
}

TEST(ProfilerTest, ReportLineColumns)
{
  EventProfilerFixture events;
  ProfilerCounter timingCounters[8];
  // A timing profiler over eight slots, to compare its column format with the event profiler's on
  // the same values.
  Profiler timing(true, 8, timingCounters, 0, nullptr);
  struct
  {
    Profiler *profiler;
    int value;
    const char *column;
  } cases[] = {
    {&events.profiler, 99998, " 99998"}, {&events.profiler, 123456, "  123k"}, {&events.profiler, 2500000, "  2.5M"},
    {&timing, 99999, " 99999"}, {&timing, 150000, "  1.5s"},
  };
  for (const auto &c : cases)
  {
    Profiler &p = *c.profiler;
    p.Output().debugger = false;
    // The file must end up with three lines for each case, so each Open starts the file anew.
    ASSERT_TRUE(p.Output().Open("columns.txt"));
    // With no delay, the very first captured frame is reported. Without this, frames are held
    // back, as ReportLinesWaitTheDelayAndRepeatTheHeader shows with five.
    p.SetReportDelay(0);
    p.SetCapturing(true);
    ProfilerCounterHandle handle(p, "col", "", 1);
    handle.Add(c.value);
    // A frame rate of 5000 is reported as 999.00.
    p.EndFrame(5000, 0, 1);
    p.Output().Close();
    p.SetCapturing(false);
    std::vector<std::string> lines = ReadLines("columns.txt");
    // A header, a rule of dashes as long as the header, and one data line.
    ASSERT_EQ(3u, lines.size()) << c.column;
    EXPECT_EQ(std::string(lines[0].size(), '-'), lines[1]);
    EXPECT_EQ("999.00", lines[2].substr(0, 6)) << "the frame rate is capped";
    // The third and fourth six-character columns each show 1 in both profilers.
    EXPECT_EQ("     1     1", lines[2].substr(12, 12));
    // The new counter is the last column, six characters wide. Event values show up to 99998 as
    // they are and then as k or M, so 123456 prints "123k" and 2500000 prints "2.5M". Timing
    // values show up to 99999 as they are and 150000 as "1.5s".
    EXPECT_EQ(c.column, lines[2].substr(lines[2].size() - 6)) << c.value;
  }
}

TEST(ProfilerTest, ReportLinesWaitTheDelayAndRepeatTheHeader)
{
  EventProfilerFixture f;
  f.profiler.Output().debugger = false;
  ASSERT_TRUE(f.profiler.Output().Open("lines.txt"));
  // Before capturing starts, EndFrame writes nothing to the file.
  f.profiler.EndFrame(30, 0, 1); // not capturing: nothing
  f.profiler.SetCapturing(true);
  // 36 frames: the first 5 are held back by the default delay and the other 31 are reported. The
  // header is repeated after every 30 data lines, so 2 + 30 + 1 + 1 = 34 lines.
  for (int i = 0; i < 5 + 31; ++i) f.profiler.EndFrame(30, 0, 1);
  f.profiler.Output().Close();
  std::vector<std::string> lines = ReadLines("lines.txt");
  // 5 delayed frames, then a header, dashes, 30 lines, a header again and one more line.
  ASSERT_EQ(34u, lines.size());
  // Right-aligned six-character columns: the fixed ones first, then the profiler's own counters in
  // registration order.
  EXPECT_EQ("   fps  wset Alloc NFree mSize tHeap tGRAM", lines[0]);
  EXPECT_EQ(lines[0], lines[32]);
  EXPECT_EQ(" 30.00", lines[2].substr(0, 6));
  f.profiler.SetCapturing(false);
}

TEST(ProfilerTest, CounterReportListsTheLargestCounters)
{
  ProfilerCounter counters[8];
  Profiler timing(true, 8, counters, 0, nullptr);
  // CounterReport returns an empty string while the profiler is not capturing.
  EXPECT_EQ(RString(), timing.CounterReport(5)) << "empty while not capturing";
  timing.Output().debugger = false;
  timing.SetCapturing(true);
  // Param 2 halves big's value: (300 + 100) / 2 = 200, over 2 calls.
  ProfilerCounterHandle small(timing, "small", "", 1), big(timing, "big", "", 2), hidden(timing, "hidden", "", 1);
  small.Add(10);
  big.Add(300);
  big.Add(100);
  hidden.Add(1000);
  // hidden holds the largest value but is left out of the report.
  timing.HideCounter("hidden", true);
  // Columns are sorted by value, largest first, and the argument caps how many are shown. The rows
  // are names, values and call counts.
  EXPECT_EQ(RString("   big small\n   200    10\n     2     1"), timing.CounterReport(5));
  EXPECT_EQ(RString("   big\n   200\n     2"), timing.CounterReport(1));
  timing.SetCapturing(false);
}

TEST(ProfilerTest, HistoryReportWritesTheBusiestFrameAndTheMeans)
{
  RecordingFrame frame;
  EventProfilerFixture f;
  ProfilerCounterHandle a(f.profiler, "a", "", 1), b(f.profiler, "b", "", 1);
  a.Add(4);
  // Frame 1 has a = 4. Frame 2 has a = 2 and b = 9. Frame 3 has b = 1.
  f.profiler.EndFrame(0, 0, 100);
  a.Add(2);
  b.Add(9);
  f.profiler.EndFrame(0, 0, 100);
  b.Add(1);
  f.profiler.EndFrame(0, 0, 100);
  // The first block is frame 2, where b peaked at 9 while a had 2. The means skip frames with no
  // calls: b is (9 + 1) / 2 = 5 and a is (4 + 2) / 2 = 3. In both blocks the larger counter b
  // comes first.
  f.profiler.HistoryReport(false);
  std::vector<std::string> expected = {
    "     b     a", "     9     2", "     1     1", // the frame where b reached 9
    "     b     a", "     5     3", "     1     1", // means over the frames that counted
  };
  EXPECT_EQ(expected, frame.Texts());
}

TEST(ProfilerTest, ReportFilesOpenWithADelay)
{
  // Opens report files for the global EventProfiler and TimingProfiler. Closing clears their file
  // pointers and leaves events.spf and timing.spf on disk.
  ProfilerOpenFiles();
  EXPECT_NE(nullptr, EventProfiler.Output().file);
  EXPECT_NE(nullptr, TimingProfiler.Output().file);
  ProfilerCloseFiles();
  EXPECT_EQ(nullptr, EventProfiler.Output().file);
  EXPECT_TRUE(std::ifstream("events.spf").good());
  EXPECT_TRUE(std::ifstream("timing.spf").good());
}
