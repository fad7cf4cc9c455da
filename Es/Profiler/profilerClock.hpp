// The profiler's timers (performance and time-stamp counters), their calibration, process memory.
#pragma once

#include <cstddef>
#include <cstdint>

/// The clock facilities the calibration uses. The system clock is the Windows performance
/// counter with thread affinity calls in the win32 build, CLOCK_MONOTONIC (nanoseconds) and
/// the scheduler's affinity natively; tests pass a stub.
class ProfilerClockSource
{
public:
  virtual ~ProfilerClockSource() = default;
  /// Ticks per second of the performance counter; false when there is none.
  virtual bool QueryFrequency(int64_t &frequency) = 0;
  /// The performance counter.
  virtual int64_t ReadQpc() = 0;
  /// The processor's time-stamp counter.
  virtual int64_t ReadTsc() = 0;
  /// Processors 0 to 31 the process may run on, one bit each.
  virtual uint32_t ProcessAffinityMask() = 0;
  /// Restricts the calling thread to the processors of `mask`.
  virtual void PinThread(uint32_t mask) = 0;
  /// Sleeps for `ms` milliseconds.
  virtual void Sleep(int ms) = 0;
  /// True when the processor reports an invariant time-stamp counter.
  virtual bool InvariantTsc() = 0;
};

/// Result of a calibration.
struct ProfilerCalibration
{
  int tickRate;      ///< 16-tick units per 10 microseconds of the chosen timer; 0 when failed
  bool useTsc;       ///< the time-stamp counter is the timer (else the performance counter)
  int64_t frequency; ///< ticks per second of the chosen timer; 0 when failed
};

/// Chooses the timer: samples both counters on every allowed processor (eight rounds, 0.1 ms
/// apart) and takes the time-stamp counter when it is monotonic and runs at a steady rate
/// against the performance counter, or when the performance counter itself runs at its rate.
/// All tick arithmetic is 64-bit.
ProfilerCalibration ProfilerCalibrateWith(ProfilerClockSource &clock);
/// The system's clock facilities.
ProfilerClockSource &ProfilerSystemClock();

/// Calibrates with the system clock, sets ProfilerUseTsc and returns the tick rate.
int ProfilerCalibrate();
/// The tick rate found at start-up (ProfilerTickRate).
int ProfilerGetTickRate();
/// The performance counter (QueryPerformanceCounter; the monotonic clock in ns natively).
int64_t ProfilerReadQpc();
/// The time-stamp counter.
int64_t ProfilerReadTsc();
/// True when the processor reports an invariant time-stamp counter (cpuid 0x80000007, EDX 8).
bool ProfilerInvariantTsc();
/// The profiler's time: the time-stamp counter when ProfilerUseTsc, else the performance counter.
int64_t ProfilerReadTime();

/// Binds GetProcessMemoryInfo from psapi.dll, loaded by name, once per process; nothing when
/// either is missing (the memory figures are then 0). Natively the figures come from /proc.
void ProfilerBindPsapi();
/// Working-set size of the process in bytes; 0 when unknown.
size_t ProfilerWorkingSet();
/// Page-file usage of the process in bytes; 0 when unknown.
size_t ProfilerPagefileUsage();

/// 16-tick units per 10 microseconds of the profiler's timer (built with the library globals).
extern int ProfilerTickRate;
/// True when the time-stamp counter is the profiler's timer.
extern bool ProfilerUseTsc;
