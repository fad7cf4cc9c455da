// Tests of the timing profiler's captures: the fill test, the last place, kept frames, scopes.
#include "Es/Profiler/profiler.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Es/Profiler/profilerClock.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// The fixture's profiler reads the time from here instead of the real timer, so each frame ends at
// a tick the test chooses.
int64_t StubNow = 0;
int64_t ReadStubTime() { return StubNow; }

/// A timing profiler over its own arrays whose frames end at StubNow.
struct TimingFixture
{
  // Owns the counter and capture arrays: the profiler gets 16 counter places and maxCaptures
  // capture places, and the counter "work" is registered before any test step.
  explicit TimingFixture(int maxCaptures)
    : captures(new ProfilerCapture[maxCaptures]), profiler(true, 16, counters, maxCaptures, captures.get())
  {
    profiler.SetTimeReader(ReadStubTime);
    profiler.Output().debugger = false;
    handle.Init(profiler, "work", "*test", 1);
  }
  /// Ends a frame at `now` ticks.
  void EndFrameAt(int64_t now)
  {
    StubNow = now;
    profiler.EndFrame(0, 0, 1);
  }
  /// Adds an interval given in 16-tick units after the frame start at `frameStart` ticks.
  void Add(int64_t frameStart, int64_t offset, int64_t duration, const char *text = nullptr)
  {
    // Times are in ticks, 16 to a unit, so a capture's start and duration read back in units
    // relative to the frame start.
    profiler.AddCapture(frameStart + offset * 16, frameStart + (offset + duration) * 16, RString(text), &handle);
  }
  const ProfilerCounter &Counter() { return profiler.Counter(handle.Index()); }

  ProfilerCounter counters[16];
  std::unique_ptr<ProfilerCapture[]> captures;
  Profiler profiler;
  ProfilerCounterHandle handle;
};
} // namespace

TEST(ProfilerCaptureTest, IntervalsBelowHalfTheListAreAllCaptured)
{
  TimingFixture f(8);
  // A frame start near 2^40 shows that captures store small offsets from the frame start, even
  // though the raw ticks are large.
  const int64_t frameStart = int64_t(1) << 40;
  f.EndFrameAt(frameStart);
  f.Add(frameStart, 100, 5, "first");
  f.Add(frameStart, 1000000, 1);
  f.profiler.AddCapture(frameStart - 160, frameStart + 160, RString(), &f.handle); // starts before the frame
  ASSERT_EQ(3, f.profiler.CaptureCount());
  const ProfilerCapture &c = f.profiler.Capture(0);
  EXPECT_EQ(100, c.start);
  EXPECT_EQ(5, c.duration);
  EXPECT_EQ(f.handle.Index(), c.counter);
  EXPECT_EQ(FrameCurrentThreadId(), c.threadId);
  EXPECT_STREQ("first", c.text);
  EXPECT_EQ(0, f.profiler.Capture(2).start) << "clamped to the frame start";
  // Only the time after the frame start counts: 160 ticks / 16 = 10 units.
  EXPECT_EQ(10, f.profiler.Capture(2).duration);
  EXPECT_EQ(0, f.Counter().value.load()) << "captured intervals are not counted until folded";
  f.profiler.FoldCaptures();
  // Folding adds each captured duration to the counter: 5 + 1 + 10 = 16 over 3 intervals.
  EXPECT_EQ(16, f.Counter().value.load());
  EXPECT_EQ(3, f.Counter().count.load());
}

TEST(ProfilerCaptureTest, PastHalfShortLateIntervalsAreFoldedIntoTheirCounter)
{
  TimingFixture f(8);
  // Five captures take the 8-place list past half (4), so every later interval faces the fill
  // test.
  for (int i = 0; i < 5; ++i) f.Add(0, i, 1);
  ASSERT_EQ(5, f.profiler.CaptureCount());
  // One past half: an interval is folded when (offset + duration) > 8 x duration.
  f.Add(0, 100, 10);
  EXPECT_EQ(5, f.profiler.CaptureCount());
  // Offset 100 plus 10 gives 110, more than 8 x 10 = 80, so the interval is folded: value 10,
  // count 1, and no new capture.
  EXPECT_EQ(10, f.Counter().value.load());
  EXPECT_EQ(1, f.Counter().count.load());
  f.Add(0, 60, 10);
  EXPECT_EQ(6, f.profiler.CaptureCount()) << "70 is not more than 80: captured";
}

TEST(ProfilerCaptureTest, FillTestIsComputedIn64Bits)
{
  // With 100000 places, 100000 x 30000 does not fit 32 bits; a long interval early in the frame
  // must still be captured once the list is past half.
  TimingFixture f(100000);
  // 50001 one-unit intervals take the list past half of its 100000 places.
  for (int i = 0; i <= 50000; ++i) f.Add(0, 0, 1);
  // This interval ends at 31000 units, under 8 x 30000 = 240000, so it is captured; the counter
  // stays 0 because nothing was folded.
  f.Add(0, 1000, 30000);
  EXPECT_EQ(50002, f.profiler.CaptureCount());
  EXPECT_EQ(30000, f.profiler.Capture(50001).duration);
  EXPECT_EQ(0, f.Counter().value.load());
}

TEST(ProfilerCaptureTest, LongIntervalsSaturateInsteadOfWrapping)
{
  TimingFixture f(8);
  // 2^36 units is more than INT32_MAX, so the stored duration saturates.
  f.Add(0, 0, int64_t(1) << 36);
  EXPECT_EQ(INT32_MAX, f.profiler.Capture(0).duration);
  f.profiler.FoldCaptures();
  f.profiler.FoldCaptures();
  EXPECT_EQ(INT32_MAX, f.Counter().value.load()) << "the counter saturates too";
}

TEST(ProfilerCaptureTest, FullListKeepsTheLongestOverflowInTheLastPlace)
{
  TimingFixture f(4);
  // Three captures fill places 0 to 2; with 4 places, the last place holds only the longest of the
  // overflowing intervals.
  for (int i = 0; i < 3; ++i) f.Add(0, 0, 10);
  f.Add(0, 0, 20, "first overflow");
  EXPECT_EQ(20, f.profiler.Capture(3).duration);
  f.Add(0, 0, 15, "shorter");
  EXPECT_STREQ("first overflow", f.profiler.Capture(3).text);
  f.Add(0, 0, 40, "longer");
  EXPECT_STREQ("longer", f.profiler.Capture(3).text);
  EXPECT_EQ(40, f.profiler.Capture(3).duration);

  RecordingFrame frame;
  f.EndFrameAt(1000);
  // The 6 counts every requested interval: the three placed ones and the three that competed for
  // place 3.
  EXPECT_EQ(std::vector<std::string>{"Capture overflow: too many items (6>4)"}, frame.Texts());
  EXPECT_EQ(0, f.profiler.CaptureCount());
  // The frame end resets the last place to start INT32_MAX and duration 0.
  EXPECT_EQ(INT32_MAX, f.profiler.Capture(3).start);
  EXPECT_EQ(0, f.profiler.Capture(3).duration);
  EXPECT_STREQ("", f.profiler.Capture(3).text) << "texts are released at the frame end";
}

TEST(ProfilerCaptureTest, RequestedFrameIsHeldThenKept)
{
  TimingFixture f(16);
  f.EndFrameAt(1600);
  // RequestCapture(1) arms the next frame: the end at 3200 opens the captured frame, and the end
  // at 4800 closes and holds it.
  f.profiler.RequestCapture(1);
  f.EndFrameAt(3200);
  ASSERT_TRUE(f.profiler.CapturesThisFrame());
  f.Add(3200, 10, 20, "in the captured frame");
  f.handle.Add(0);
  f.EndFrameAt(4800);
  EXPECT_FALSE(f.profiler.CapturesThisFrame());
  EXPECT_EQ(Profiler::CaptureHolding, f.profiler.CaptureState());
  EXPECT_EQ(3200, f.profiler.CaptureFrameStart());
  EXPECT_EQ(4800, f.profiler.CaptureFrameEnd());
  EXPECT_EQ(1, f.profiler.CaptureCount()) << "held captures survive the frame end";

  // One more frame end moves the held captures into the kept arrays and empties the live list,
  // until ReleaseKeptFrame returns the profiler to idle.
  f.EndFrameAt(6400);
  EXPECT_EQ(Profiler::CaptureKept, f.profiler.CaptureState());
  ASSERT_EQ(1, f.profiler.KeptCaptures().Size());
  EXPECT_STREQ("in the captured frame", f.profiler.KeptCaptures()[0].text);
  ASSERT_EQ(1, f.profiler.KeptNames().Size());
  EXPECT_STREQ("work", f.profiler.KeptNames()[0].name);
  EXPECT_EQ(1, f.profiler.KeptNames()[0].count);
  EXPECT_EQ(0, f.profiler.CaptureCount());
  f.profiler.ReleaseKeptFrame();
  EXPECT_EQ(Profiler::CaptureIdle, f.profiler.CaptureState());
  EXPECT_EQ(0, f.profiler.KeptCaptures().Size());
}

TEST(ProfilerCaptureTest, TriggerKeepsTheFirstSlowFrame)
{
  TimingFixture f(16);
  f.profiler.SetCaptureTrigger("work", 0.001f); // 100 units of 10 microseconds (param 1)
  f.handle.Add(50);
  // 50 units is under the 100-unit threshold, so the trigger stays armed and the next frame is
  // captured.
  f.EndFrameAt(100);
  EXPECT_TRUE(f.profiler.CapturesThisFrame()) << "armed: capture the next frame";
  f.handle.Add(60);
  f.EndFrameAt(200);
  EXPECT_TRUE(f.profiler.CapturesThisFrame());
  // 500 units passes the threshold, so this frame is held and the trigger disarms.
  f.handle.Add(500);
  f.EndFrameAt(300);
  EXPECT_FALSE(f.profiler.CapturesThisFrame()) << "the slow frame disarms the trigger";
  EXPECT_EQ(Profiler::CaptureHolding, f.profiler.CaptureState());
}

TEST(ProfilerCaptureTest, ScopesRecordOnTheProfilingThreadWhenAsked)
{
  // Static, so the counter is registered once on the global TimingProfiler.
  static ProfilerCounterHandle handle(TimingProfiler, "scopeTest", "*scope test");
  ASSERT_TRUE(handle.IsEnabled());
  ASSERT_EQ(ProfilerThreadId, FrameCurrentThreadId()) << "tests run on the thread of static initialisation";
  // Ending a frame first gives a known capture count to compare against.
  TimingProfiler.EndFrame(0, 0, 1);
  int before = TimingProfiler.CaptureCount();
  {
    // Passing true asks for a capture; the scope adds one capture when the block closes.
    ProfilerScope scope(handle, handle.IsEnabled());
    EXPECT_TRUE(scope.IsActive());
    scope.SetText(RString("scope text"));
  }
  EXPECT_EQ(before + 1, TimingProfiler.CaptureCount());
  {
    ProfilerScope scope(handle, false);
    EXPECT_FALSE(scope.IsActive()) << "not asked, no capture running";
  }
  std::thread([&] {
    ProfilerScope scope(handle, true);
    EXPECT_FALSE(scope.IsActive()) << "another thread";
  }).join();
  EXPECT_EQ(before + 1, TimingProfiler.CaptureCount());
  TimingProfiler.EndFrame(0, 0, 1);
}

TEST(ProfilerCaptureTest, ThreadsCaptureConcurrently)
{
  const int threads = 8, perThread = 5000, places = 1000;
  TimingFixture f(places);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      // Durations of 1 to 50 units at growing offsets put many intervals past the fill test, so
      // some are folded while others are captured.
      for (int i = 0; i < perThread; ++i) f.Add(0, i, 1 + (i + t) % 50, "text");
    });
  for (std::thread &w : workers) w.join();
  int requested = f.profiler.CaptureCount();
  int folded = f.Counter().count.load();
  EXPECT_EQ(threads * perThread, requested + folded) << "every interval was either requested or folded";
  // Only the first places - 1 entries are sure to be filled in order, because the last place is
  // kept for the longest overflow.
  int filled = requested < places - 1 ? requested : places - 1;
  for (int i = 0; i < filled; ++i)
  {
    ASSERT_EQ(f.handle.Index(), f.profiler.Capture(i).counter) << i;
    ASSERT_STREQ("text", f.profiler.Capture(i).text) << i;
  }
}
