// The profiler's reports: the per-frame report line, the text reports and the report files.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Es/Profiler/profiler.hpp"
#include "Es/Profiler/profilerClock.hpp"
#include "Es/Strings/formatText.hpp"

namespace
{
/// Report lines after which the column header is printed again.
constexpr int HeaderEveryLines = 30;
/// Longest report line (the rest is cut).
constexpr size_t MaxLineLength = 1023;
/// The file is flushed after this many writes.
constexpr int FlushEveryWrites = 256;
/// Size of the report files' buffer.
constexpr size_t FileBufferSize = 32 * 1024;
/// Highest frame rate the report line shows.
constexpr float MaxFrameRate = 999;

/// Appends printf output to `line`, keeping it within MaxLineLength chars.
void AppendFormat(std::string &line, const char *format, ...) ES_PRINTF_FORMAT(2, 3);
// The buffer holds one formatted piece of at most 1023 chars. The line as a whole is then cut back
// to MaxLineLength.
void AppendFormat(std::string &line, const char *format, ...)
{
  char buffer[MaxLineLength + 1];
  va_list args;
  va_start(args, format);
  FormatLimitedV(buffer, sizeof(buffer), format, args);
  va_end(args);
  line += buffer;
  if (line.size() > MaxLineLength) line.resize(MaxLineLength);
}

/// A column value in 6 chars: times (10-microsecond units) switch to seconds from 1 s, other
/// values to thousands and millions.
void AppendColumn(std::string &line, int value, bool time)
{
  // Time values are in 10-microsecond units, so 100,000 is one second; 250,000 prints as " 2.5s".
  // Other values below 99,999 print as they are, 150,000 prints as " 150k" and 2,500,000 as "
  // 2.5M".
  if (time)
  {
    if (value < 100000)
      AppendFormat(line, "%6d", value);
    else
      AppendFormat(line, "%5.3gs", value / 100000.0);
  }
  else if (value < 99999)
    AppendFormat(line, "%6d", value);
  else if (value > 999998)
    AppendFormat(line, "%5.3gM", value / 1000000.0);
  else
    AppendFormat(line, "%5.3gk", value / 1000.0);
}

/// One entry of a text report.
struct ReportEntry
{
  const char *name; ///< counter name
  // In CounterReport the key is the raw counter value, while the value shown is divided by the
  // counter's param.
  long long key;    ///< sort key, largest first
  int value;        ///< value shown
  int count;        ///< count shown
};

/// Sorts largest key first.
void SortEntries(std::vector<ReportEntry> &entries)
{
  // A stable sort keeps counters with equal keys in counter order.
  std::stable_sort(entries.begin(), entries.end(), [](const ReportEntry &a, const ReportEntry &b) { return a.key > b.key; });
}

/// The names, values and counts of `entries` as three column lines.
void BuildLines(const std::vector<ReportEntry> &entries, std::string &names, std::string &values, std::string &counts)
{
  for (const ReportEntry &e : entries)
  {
    AppendFormat(names, "%6s", e.name);
    AppendFormat(values, "%6d", e.value);
    AppendFormat(counts, "%6d", e.count);
  }
}

void LogEntries(const std::vector<ReportEntry> &entries)
{
  std::string names, values, counts;
  BuildLines(entries, names, values, counts);
  // Names, values and counts are logged as three separate lines.
  FrameLogText("%s", names.c_str());
  FrameLogText("%s", values.c_str());
  FrameLogText("%s", counts.c_str());
}
} // namespace

void ProfilerOutput::Write(const char *text)
{
  // Debugger output does not depend on a file being open.
  if (debugger) FrameDebugOutput(text);
  if (!file) return;
  std::fputs(text, file);
  // Only writes that reach the file are counted, and every 256th of them flushes it.
  if (++writes % FlushEveryWrites == 0) std::fflush(file);
}

bool ProfilerOutput::Open(const char *name)
{
  // Closing first keeps a reopen from leaving the earlier file open.
  Close();
  file = std::fopen(name, "w");
  if (!file) return false;
  // setvbuf must come before any other operation on the stream; here it gives full 32 KiB
  // buffering.
  std::setvbuf(file, nullptr, _IOFBF, FileBufferSize);
  return true;
}

void ProfilerOutput::Close()
{
  if (file) std::fclose(file);
  // Setting file to null makes later writes skip the file and makes a second Close do nothing.
  file = nullptr;
}

void Profiler::PrintReportLine(float frameRate)
{
  if (!_capturing) return;
  // Just after a report file opens, the set number of report lines is skipped.
  if (_reportDelay > 0)
  {
    --_reportDelay;
    return;
  }
  int count = CounterCount();
  for (int i = 0; i < count; ++i)
  {
    ProfilerCounter &c = _counters[i];
    // The values are snapshotted once, so the header and the line see the same figures.
    c.lastValue = c.value.load();
    c.lastCount = c.count.load();
    // Shown is sticky: once a visible counter has a nonzero value it keeps its column in every
    // later line.
    if (!c.hidden && !c.shown && c.lastValue != 0) c.shown = true;
  }
  // The header is repeated after every 30 lines, or sooner when one is due.
  if (_headerDue || _linesSinceHeader >= HeaderEveryLines)
  {
    std::string header = "   fps  wset Alloc NFree";
    for (int i = 0; i < count; ++i)
      if (_counters[i].shown && !_counters[i].hidden) AppendFormat(header, "%6s", _counters[i].name);
    _output.Write((header + "\n").c_str());
    _headerDue = false;
    _linesSinceHeader = 0;
    // The width is kept so that the separator line matches the last header.
    _headerWidth = static_cast<int>(header.size());
  }
  if (_separatorDue)
  {
    _output.Write((std::string(_headerWidth, '-') + "\n").c_str());
    _separatorDue = false;
  }
  std::string line;
  AppendFormat(line, "%6.2f", std::min(frameRate, MaxFrameRate));
  // Shifting by 20 gives the working set in MiB.
  AppendFormat(line, "%6d", static_cast<int>(ProfilerWorkingSet() >> 20));
  AppendFormat(line, "%6d%6d", 1, 1);
  for (int i = 0; i < count; ++i)
  {
    const ProfilerCounter &c = _counters[i];
    // Each column shows the snapshot divided by param, in time format when the profiler is timing.
    if (c.shown && !c.hidden) AppendColumn(line, c.lastValue / c.param, _timing);
  }
  _output.Write((line + "\n").c_str());
  ++_linesSinceHeader;
}

RString Profiler::CounterReport(int n) const
{
  if (!_capturing) return RString();
  std::vector<ReportEntry> entries;
  int count = CounterCount();
  for (int i = 0; i < count; ++i)
  {
    const ProfilerCounter &c = _counters[i];
    int value = c.value.load();
    if (!c.hidden && value != 0) entries.push_back({c.name, value, value / c.param, c.count.load()});
  }
  SortEntries(entries);
  // A negative n keeps every entry; n of 0 leaves none.
  if (n >= 0 && entries.size() > static_cast<size_t>(n)) entries.resize(n);
  std::string names, values, counts;
  BuildLines(entries, names, values, counts);
  // Only timing reports carry the counts line.
  if (_timing) return FormatText("%s\n%s\n%s", names.c_str(), values.c_str(), counts.c_str());
  return FormatText("%s\n%s", names.c_str(), values.c_str());
}

void Profiler::HistoryReport(bool newest)
{
  int count = CounterCount();
  // Slot ProfilerHistoryFrames - 1 is the newest frame.
  int slot = ProfilerHistoryFrames - 1;
  if (!newest)
  {
    long long best = -1;
    for (int s = 0; s < ProfilerHistoryFrames; ++s)
    {
      for (int i = 0; i < count; ++i)
      {
        const ProfilerCounter &c = _counters[i];
        if (c.hidden) continue;
        long long value = c.historyValue[s] / c.param;
        // Strict greater-than keeps the earliest slot when values tie. If every value is below
        // zero, best stays -1 and the newest slot is used.
        if (value > best)
        {
          best = value;
          slot = s;
        }
      }
    }
  }
  std::vector<ReportEntry> inSlot, means;
  for (int i = 0; i < count; ++i)
  {
    const ProfilerCounter &c = _counters[i];
    if (c.hidden) continue;
    int value = static_cast<int>(std::lround(static_cast<double>(c.historyValue[slot]) / c.param));
    if (value != 0) inSlot.push_back({c.name, value, value, c.historyCount[slot]});
    double sum = 0, counted = 0;
    int frames = 0;
    for (int s = 0; s < ProfilerHistoryFrames; ++s)
    {
      // Frames with no counts are left out of the mean. Example: param 1 and values 200, 0 (count
      // 0) and 400 give (200 + 400) / 2 = 300.
      if (c.historyCount[s] <= 0) continue;
      sum += static_cast<double>(c.historyValue[s]) / c.param;
      counted += c.historyCount[s];
      ++frames;
    }
    // A counter with no counted frame gets no mean entry, though it may still have a slot entry.
    if (frames == 0) continue;
    int mean = static_cast<int>(std::lround(sum / frames));
    if (mean != 0) means.push_back({c.name, mean, mean, static_cast<int>(std::lround(counted / frames))});
  }
  SortEntries(inSlot);
  SortEntries(means);
  LogEntries(inSlot);
  LogEntries(means);
  _historyReported = true;
}

void ProfilerOpenFiles()
{
  // The report delay is set only when the file opened, so the first three report lines after it
  // are skipped.
  if (EventProfiler.Output().Open("events.spf")) EventProfiler.SetReportDelay(3);
  if (TimingProfiler.Output().Open("timing.spf")) TimingProfiler.SetReportDelay(3);
}

void ProfilerCloseFiles()
{
  EventProfiler.Output().Close();
  TimingProfiler.Output().Close();
}
