// Tests of the profiler's timer calibration over a stub clock.
#include "Es/Profiler/profilerClock.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/// A clock whose time-stamp counter runs at a rate against the performance counter that
/// changes after every sleep (rates[0], rates[1], rates[0], ...); each processor's time-stamp
/// counter may be offset. Every performance-counter read advances the time by `step` ticks.
class StubClock : public ProfilerClockSource
{
public:
  bool hasCounter = true;
  int64_t frequency = 10000000;
  double rates[2] = {300, 300};
  int64_t cpuOffset[32] = {};
  bool invariant = false;
  int64_t pauseTicks = 0;   ///< ticks a sleep takes (0: its milliseconds)
  uint32_t mask = 0xF;

  bool QueryFrequency(int64_t &f) override
  {
    f = frequency;
    return hasCounter;
  }
  int64_t ReadQpc() override
  {
    Advance(frequency / 50000); // 20 microseconds per read
    return _qpc;
  }
  int64_t ReadTsc() override { return std::llround(_tsc) + cpuOffset[_cpu]; }
  uint32_t ProcessAffinityMask() override { return mask; }
  void PinThread(uint32_t m) override
  {
    for (_cpu = 0; _cpu < 31 && !(m & (1u << _cpu)); ++_cpu) {}
  }
  void Sleep(int ms) override
  {
    Advance(pauseTicks ? pauseTicks : ms * frequency / 1000);
    ++_sleeps;
  }
  bool InvariantTsc() override { return invariant; }

private:
  void Advance(int64_t ticks)
  {
    _qpc += ticks;
    _tsc += static_cast<double>(ticks) * rates[_sleeps % 2];
  }

  int64_t _qpc = int64_t(1) << 40; // far beyond 32 bits from the start
  double _tsc = 5e12;
  int _sleeps = 0;
  int _cpu = 0;
};
} // namespace

TEST(ProfilerClockTest, CalibrationChoosesTheTimer)
{
  struct
  {
    const char *name;
    bool hasCounter;
    int64_t frequency;
    double rates[2];
    int laggingCpu;   // a processor whose time-stamp counter is behind, or -1
    bool invariant;
    int64_t pauseTicks;
    bool useTsc;
    int minRate, maxRate;
  } cases[] = {
    {"no performance counter", false, 10000000, {300, 300}, -1, false, 0, false, 0, 0},
    {"performance counter at the processor rate", true, 3000000000, {1, 1}, -1, false, 0, true, 1875, 1875},
    {"steady 3 GHz against 10 MHz", true, 10000000, {300, 300}, -1, false, 0, true, 1875, 1875},
    {"a processor's counter lags", true, 10000000, {300, 300}, 2, true, 0, false, 6, 6},
    {"rate halves after a sleep", true, 10000000, {300, 150}, -1, true, 0, false, 6, 6},
    {"rate swings 10 %, invariant counter", true, 10000000, {300, 270}, -1, true, 0, true, 1687, 1875},
    {"rate swings 10 %, no invariant flag", true, 10000000, {300, 270}, -1, false, 0, false, 6, 6},
    // Sleeps of a second at 3 GHz put every span past 32 bits; the rate swings too much for
    // the ratio test, so only the span comparison (in 64 bits) can accept the counter.
    {"spans past 32 bits", true, 3000000000, {1.2, 0.85}, -1, false, 3000000000, true, 1875, 1875},
  };
  for (const auto &c : cases)
  {
    StubClock clock;
    clock.hasCounter = c.hasCounter;
    clock.frequency = c.frequency;
    clock.rates[0] = c.rates[0];
    clock.rates[1] = c.rates[1];
    if (c.laggingCpu >= 0) clock.cpuOffset[c.laggingCpu] = -100000000;
    clock.invariant = c.invariant;
    clock.pauseTicks = c.pauseTicks;
    ProfilerCalibration result = ProfilerCalibrateWith(clock);
    EXPECT_EQ(c.useTsc, result.useTsc) << c.name;
    EXPECT_GE(result.tickRate, c.minRate) << c.name;
    EXPECT_LE(result.tickRate, c.maxRate) << c.name;
  }
}

TEST(ProfilerClockTest, CalibrationWithoutProcessorsFallsBackToTheCounter)
{
  StubClock clock;
  clock.mask = 0;
  ProfilerCalibration result = ProfilerCalibrateWith(clock);
  EXPECT_FALSE(result.useTsc);
  EXPECT_EQ(10000000, result.frequency);
  EXPECT_EQ(6, result.tickRate);
}

TEST(ProfilerClockTest, StartUpCalibratedTheSystemClock)
{
  EXPECT_GT(ProfilerGetTickRate(), 0);
  EXPECT_EQ(ProfilerTickRate, ProfilerGetTickRate());
  int64_t a = ProfilerReadTime();
  int64_t b = ProfilerReadTime();
  EXPECT_LE(a, b);
  int64_t q = ProfilerReadQpc();
  EXPECT_LE(q, ProfilerReadQpc());
}
