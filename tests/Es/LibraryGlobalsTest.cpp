// Tests of the library globals: what static constructors find, and the banks' exit reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Es/Framework/appFrame.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Memory/fastAlloc.hpp"
#include "Es/Memory/memFunctions.hpp"
#include "Es/Profiler/profiler.hpp"
#include "Es/Profiler/profilerClock.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Threads/eventPool.hpp"
#include "Es/Types/refCount.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
/// What a static constructor saw.
struct StartUpProbe
{
  bool frameInPlace = false;
  bool allocated = false;
  // Negative defaults tell that the constructor never ran from a real index or count.
  int eventCounter = -2;
  int timingCounter = -2;
  int eventProfilerCounters = -1;
  bool bankUsable = false;
};

StartUpProbe EarliestProbe, StreamLibraryProbe;

/// Runs before every library global: only constant-initialised objects may be used.
struct EarliestConstructor
{
  EarliestConstructor()
  {
    // The frame functions must already point at the default set before any constructor runs.
    EarliestProbe.frameInPlace = CurrentAppFrameFunctions == &AppFrameDefault;
    void *p = MemFunctionsCurrent->Allocate(16);
    EarliestProbe.allocated = p != nullptr;
    MemFunctionsCurrent->Deallocate(p);
    // The registry count is kept in eventCounter; the test expects the table to be empty, 0, this
    // early.
    EarliestProbe.eventCounter = FastCAllocRegistry.count; // zero-initialised table
  }
};

/// Runs where the stream library builds its globals.
struct StreamLibraryConstructor
{
  StreamLibraryConstructor()
  {
    // Function-local statics register their counters with the profilers when this constructor
    // first runs.
    static ProfilerCounterHandle events(EventProfiler, "openFile", "io");
    static ProfilerCounterHandle timing(TimingProfiler, "readFile", "*io");
    StreamLibraryProbe.eventCounter = events.Index();
    StreamLibraryProbe.timingCounter = timing.Index();
    StreamLibraryProbe.eventProfilerCounters = EventProfiler.CounterCount();
    RStringBanked name("stream\\entry");
    // The banked string is still alive here, so its entry must be found; the test later checks the
    // entry is gone.
    StreamLibraryProbe.bankUsable = !RStringBank::IsNull(GlobalStringBank.Find("stream\\entry"));
  }
};

// GCC's init_priority 101 is the earliest priority user code may ask for, so this runs before the
// library's own globals.
EarliestConstructor Earliest __attribute__((init_priority(101)));
// GS_GLOBAL_ORDER places this object at the stream library's turn; the test expects the profilers
// and banks to exist by then.
StreamLibraryConstructor StreamLibrary GS_GLOBAL_ORDER(GlobalsOrderStreamLibrary);

/// Runs `program` (relative to the test's folder) and returns what it wrote to the debugger
/// output: natively its standard error; on Windows the test acts as its debugger.
std::string RunForDebugOutput(const char *program)
{
  std::string output;
#ifdef _WIN32
  std::string command = program;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // DEBUG_ONLY_THIS_PROCESS makes the test the child's debugger, so the child's debugger output
  // arrives as OUTPUT_DEBUG_STRING_EVENT.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
        &startup, &process))
    return "CreateProcess failed";
  for (;;)
  {
    DEBUG_EVENT event;
    // Each debug event must come within 30 seconds, or the output so far is returned with a note.
    if (!WaitForDebugEvent(&event, 30000)) return output + "\n(no debug event)";
    // DBG_CONTINUE is kept for breakpoints and other events; exceptions other than first-chance
    // breakpoints get DBG_EXCEPTION_NOT_HANDLED, leaving them to the child's own handling.
    DWORD status = DBG_CONTINUE;
    if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT)
    {
      const OUTPUT_DEBUG_STRING_INFO &info = event.u.DebugString;
      // Wide strings are two bytes per unit; the loop below keeps the first byte of each unit and
      // skips zero bytes.
      size_t unit = info.fUnicode ? 2 : 1;
      std::vector<char> raw(info.nDebugStringLength * unit);
      SIZE_T read = 0;
      ReadProcessMemory(process.hProcess, info.lpDebugStringData, raw.data(), raw.size(), &read);
      for (size_t i = 0; i + unit <= read; i += unit)
        if (raw[i]) output += raw[i];
    }
    else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT && !event.u.Exception.dwFirstChance)
      status = DBG_EXCEPTION_NOT_HANDLED;
    else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
             event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
      status = DBG_EXCEPTION_NOT_HANDLED;
    else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
      CloseHandle(event.u.CreateProcessInfo.hFile);
    else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
      CloseHandle(event.u.LoadDll.hFile);
    // The exit event is noted before it is continued, so the loop ends only after the child is
    // released.
    bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (exited) break;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
#else
  // 2>&1 sends standard error, where the native build writes the debugger output, into the pipe.
  std::string command = std::string(program) + " 2>&1";
  std::FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
  pclose(pipe);
#endif
  return output;
}

/// The lines of `text` that the string banks wrote.
std::vector<std::string> BankLines(const std::string &text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size())
  {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // rfind with position 0 tests whether the line starts with the given text.
    if (line.rfind("RStringBank", 0) == 0 || line.rfind("Error: String", 0) == 0) lines.push_back(line);
    // end + 1 steps past the newline; a last line without one ends the loop because end is then
    // the text's size.
    start = end + 1;
  }
  return lines;
}
} // namespace

TEST(LibraryGlobalsTest, ConstantInitialisedObjectsServeTheFirstConstructor)
{
  EXPECT_TRUE(EarliestProbe.frameInPlace);
  EXPECT_TRUE(EarliestProbe.allocated);
  // No FastCAlloc is listed yet when the earliest constructor runs.
  EXPECT_EQ(0, EarliestProbe.eventCounter);
}

TEST(LibraryGlobalsTest, StreamLibraryConstructorsFindProfilersAndBanks)
{
  // The event profiler registers three counters of its own first, so a new counter gets index 3 or
  // more.
  EXPECT_GE(StreamLibraryProbe.eventCounter, 3) << "after the event profiler's own three";
  EXPECT_GE(StreamLibraryProbe.timingCounter, 0);
  EXPECT_GE(StreamLibraryProbe.eventProfilerCounters, 4);
  EXPECT_TRUE(StreamLibraryProbe.bankUsable);
  // The banked string in the constructor went out of scope, so its entry is gone from the bank.
  EXPECT_TRUE(RStringBank::IsNull(GlobalStringBank.Find("stream\\entry"))) << "let go when the banked string went";
}

TEST(LibraryGlobalsTest, StartUpRecordedThreadsAndTimer)
{
  EXPECT_EQ(FrameCurrentThreadId(), ProfilerThreadId);
  EXPECT_EQ(FrameCurrentThreadId(), MainThreadId);
  EXPECT_GT(ProfilerTickRate, 0);
  EXPECT_GT(ProfilerWorkingSet(), 0u) << "the process memory figures are bound";
  EXPECT_GT(ProfilerPagefileUsage(), 0u);
  // The memory-size counter is registered first, at index 0.
  EXPECT_EQ(0, EventProfiler.FindCounter("mSize"));
  EXPECT_TRUE(TimingProfiler.IsTiming());
  // Unlike other texts, the empty banked string keeps its entry.
  EXPECT_FALSE(RStringBank::IsNull(GlobalStringBank.Find(""))) << "the empty banked string keeps its entry";
  EXPECT_FALSE(RStringBankNoCase::IsNull(GlobalStringBankNoCase.Find("")));
  EXPECT_EQ(15, GlobalStringBank.NTables());
  EXPECT_EQ(nullptr, TrackLLinksNull->GetTarget());
  EXPECT_EQ(1, TrackLLinksNull->GetRefCount());
  EventHandle event = EventPoolInstance.Take();
  EXPECT_NE(nullptr, event);
  EventPoolInstance.Give(event);
}

TEST(LibraryGlobalsTest, BanksReportTextsStillHeldAtExit)
{
  // Beside this test program, whatever folder the test runs in; quoted for spaces in the path.
  std::string program = "\"" + std::string(GS_TEST_BINARY_DIR) + "/bankExitReport";
#ifdef _WIN32
  program += ".exe";
  // The Windows command needs backslashes in the program's path.
  std::replace(program.begin(), program.end(), '/', '\\');
#endif
  // The closing quote is added here, after any .exe suffix.
  std::string output = RunForDebugOutput((program + "\"").c_str());
  std::vector<std::string> expected = {
    // The case-insensitive bank was built last, so it goes first.
    "RStringBank destruct",
    "Error: String Late NoCase late release (2)",
    "RStringBank destruct",
    "Error: String late text late release (2)",
    "Error: String held twice late release (3)",
  };
  std::vector<std::string> lines = BankLines(output);
  // Items are listed in bucket order; compare the late-release lines of each bank as sets.
  ASSERT_EQ(expected.size(), lines.size()) << output;
  // The bank headers and the case-insensitive bank's single line are compared in order.
  EXPECT_EQ(expected[0], lines[0]);
  EXPECT_EQ(expected[1], lines[1]);
  EXPECT_EQ(expected[2], lines[2]);
  std::vector<std::string> caseSensitive(lines.begin() + 3, lines.end());
  std::sort(caseSensitive.begin(), caseSensitive.end());
  // Sorted, "held twice" comes before "late text", so the expected lines are listed in that order.
  EXPECT_EQ((std::vector<std::string>{expected[4], expected[3]}), caseSensitive) << output;
}
