// Timer calibration of the profiler, and the processor's counters.
#include "Es/Profiler/profilerClock.hpp"

#include <cmath>

#include "Es/Threads/atomicInt.hpp"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace
{
// The sample array holds one sample per round for each of up to 32 processors, so there are at
// most 8 × 32 = 256 samples.
constexpr int CalibrationRounds = 8;
constexpr int MaxProcessors = 32;
/// Rounds after which the calibration sleeps (so the sample spans a scheduler tick or two).
constexpr int SleepEveryRounds = 4;
constexpr int SleepMs = 5;
/// Wait between samples: a ten-thousandth of a second.
constexpr int64_t WaitsPerSecond = 10000;

// One reading of both counters, taken right after the thread is pinned to a processor.
// Neighbouring samples come from different processors, so comparing them also compares the
// processors' counters.
struct Sample
{
  int64_t qpc; ///< performance counter
  int64_t tsc; ///< time-stamp counter
};

/// A time-stamp sample between two performance-counter reads.
struct Bracket
{
  int64_t qpcBefore;
  int64_t tsc;
  int64_t qpcAfter;
};

// The two performance-counter reads enclose the time-stamp read. Comparing a start bracket with an
// end bracket therefore gives an outer span and an inner span of performance-counter time that lie
// on either side of the time-stamp span.
Bracket TakeBracket(ProfilerClockSource &clock)
{
  Bracket b;
  b.qpcBefore = clock.ReadQpc();
  b.tsc = clock.ReadTsc();
  b.qpcAfter = clock.ReadQpc();
  return b;
}
} // namespace

// Without x86 the performance counter stands in, so the two counters the calibration compares
// advance together.
int64_t ProfilerReadTsc()
{
#if defined(__i386__) || defined(__x86_64__)
  return static_cast<int64_t>(__rdtsc());
#else
  return ProfilerReadQpc();
#endif
}

bool ProfilerInvariantTsc()
{
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax, ebx, ecx, edx;
  // __get_cpuid fails when the processor has no such extended leaf, and that counts as not
  // invariant.
  if (!__get_cpuid(0x80000007, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & (1u << 8)) != 0;
#else
  return false;
#endif
}

ProfilerCalibration ProfilerCalibrateWith(ProfilerClockSource &clock)
{
  ProfilerCalibration result = {0, false, 0};
  int64_t frequency = 0;
  // On failure the result is all zero: tick rate 0, performance counter, frequency 0.
  if (!clock.QueryFrequency(frequency) || frequency <= 0) return result;

  Bracket start = TakeBracket(clock);
  uint32_t mask = clock.ProcessAffinityMask();
  // The wait is rounded to the nearest tick. With 10,000,000 ticks per second, (10,000,000 +
  // 5,000) / 10,000 gives 1,000 ticks, or 0.1 ms. Natively (nanoseconds) it gives 100,000.
  int64_t wait = (frequency + WaitsPerSecond / 2) / WaitsPerSecond;

  Sample samples[CalibrationRounds * MaxProcessors];
  int count = 0;
  for (int round = 0; round < CalibrationRounds; ++round)
  {
    for (int cpu = 0; cpu < MaxProcessors; ++cpu)
    {
      // Processors missing from the mask take no sample. With a zero mask the count stays 0, no
      // ratio is found and only the bracket test can choose the time-stamp counter.
      if (!(mask & (1u << cpu))) continue;
      clock.PinThread(1u << cpu);
      Sample &s = samples[count++];
      s.qpc = clock.ReadQpc();
      s.tsc = clock.ReadTsc();
      while (clock.ReadQpc() - s.qpc < wait) CpuPause();
    }
    // Rounds 0 and 4 sleep, because round % 4 == 0 holds for them.
    if (round % SleepEveryRounds == 0) clock.Sleep(SleepMs);
  }
  // The thread goes back to the process's full affinity before the end bracket.
  clock.PinThread(mask);
  Bracket end = TakeBracket(clock);

  bool monotonic = true;
  double minRatio = 0, maxRatio = 0;
  bool haveRatio = false;
  for (int i = 1; i < count; ++i)
  {
    int64_t dt = samples[i].tsc - samples[i - 1].tsc;
    int64_t dq = samples[i].qpc - samples[i - 1].qpc;
    if (dt < 0) monotonic = false;
    // A zero or negative performance-counter step gives no ratio, which avoids dividing by zero. A
    // backward time-stamp step has already cleared monotonic.
    if (dq <= 0) continue;
    double ratio = static_cast<double>(dt) / static_cast<double>(dq);
    if (!haveRatio || ratio < minRatio) minRatio = ratio;
    if (!haveRatio || ratio > maxRatio) maxRatio = ratio;
    haveRatio = true;
  }

  // Fewer than two samples give 0, and that rules out the rate branch.
  int64_t overallQpc = count > 1 ? samples[count - 1].qpc - samples[0].qpc : 0;

  // Does the performance counter itself run at the time-stamp rate (within 10 %)?
  int64_t tenth = (end.tsc - start.tsc) / 10;
  int64_t outer = end.qpcAfter - start.qpcBefore;
  int64_t inner = end.qpcBefore - start.qpcAfter;
  int64_t timerFrequency = frequency;
  // Example: with a time-stamp span of 1,000,000, tenth is 100,000. An outer span of at least
  // 900,000 and an inner span of at most 1,100,000 mean the performance counter ticks at about the
  // time-stamp rate, so the frequency is kept. The rate branch instead needs every sampled ratio
  // within 30 % of the largest, and within 5 % unless the counter is invariant.
  if (outer >= 9 * tenth && inner <= 11 * tenth)
    result.useTsc = monotonic;
  else if (monotonic && haveRatio && overallQpc > 0 && maxRatio * 0.7 <= minRatio &&
           (clock.InvariantTsc() || maxRatio * 0.95 <= minRatio))
  {
    double overall = static_cast<double>(samples[count - 1].tsc - samples[0].tsc) / static_cast<double>(overallQpc);
    result.useTsc = true;
    // Example: an overall ratio of 3.0 at 1,000,000,000 ticks per second gives 3,000,000,000.
    timerFrequency = std::llround(static_cast<double>(frequency) * overall);
  }
  result.frequency = timerFrequency;
  // Example: 3,000,000,000 / 100,000 / 16 = 1,875. For 1,000,000,000 the result is 625.
  result.tickRate = static_cast<int>(timerFrequency / 100000 / 16);
  return result;
}

int ProfilerCalibrate()
{
  // Only ProfilerUseTsc is set here; the tick rate goes back to the caller.
  ProfilerCalibration calibration = ProfilerCalibrateWith(ProfilerSystemClock());
  ProfilerUseTsc = calibration.useTsc;
  return calibration.tickRate;
}

int ProfilerGetTickRate() { return ProfilerTickRate; }

// Which counter is read follows ProfilerUseTsc, so times taken before and after calibration can
// come from different counters.
int64_t ProfilerReadTime() { return ProfilerUseTsc ? ProfilerReadTsc() : ProfilerReadQpc(); }
