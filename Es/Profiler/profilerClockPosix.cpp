// The profiler's system clock natively: CLOCK_MONOTONIC in nanoseconds as the performance
// counter, the scheduler's affinity calls, and the process memory figures from /proc.
#include "Es/Profiler/profilerClock.hpp"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace
{
constexpr int64_t NanosecondsPerSecond = 1000000000;

class SystemClock : public ProfilerClockSource
{
public:
  bool QueryFrequency(int64_t &frequency) override
  {
    frequency = NanosecondsPerSecond;
    return true;
  }
  int64_t ReadQpc() override { return ProfilerReadQpc(); }
  int64_t ReadTsc() override { return ProfilerReadTsc(); }
  uint32_t ProcessAffinityMask() override
  {
    CPU_ZERO(&_processSet);
    if (sched_getaffinity(0, sizeof(_processSet), &_processSet) != 0) return _processMask = 0;
    _processMask = 0;
    for (int cpu = 0; cpu < 32; ++cpu)
      if (CPU_ISSET(cpu, &_processSet)) _processMask |= 1u << cpu;
    return _processMask;
  }
  void PinThread(uint32_t mask) override
  {
    // Restoring the process mask restores every processor, also those beyond the first 32.
    if (mask == _processMask)
    {
      sched_setaffinity(0, sizeof(_processSet), &_processSet);
      return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 32; ++cpu)
      if (mask & (1u << cpu)) CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof(set), &set);
  }
  void Sleep(int ms) override
  {
    timespec delay = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&delay, nullptr);
  }
  bool InvariantTsc() override { return ProfilerInvariantTsc(); }

private:
  cpu_set_t _processSet;      ///< the process's processors when the mask was read
  uint32_t _processMask = 0;  ///< processors 0 to 31 of that set
};

/// Reads the size (field 0) or resident set (field 1) of /proc/self/statm in bytes.
size_t StatmBytes(int field)
{
  std::FILE *f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages[2] = {0, 0};
  int read = std::fscanf(f, "%lu %lu", &pages[0], &pages[1]);
  std::fclose(f);
  if (read != 2) return 0;
  return static_cast<size_t>(pages[field]) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
} // namespace

ProfilerClockSource &ProfilerSystemClock()
{
  static SystemClock clock;
  return clock;
}

int64_t ProfilerReadQpc()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

void ProfilerBindPsapi() {}

size_t ProfilerWorkingSet() { return StatmBytes(1); }

size_t ProfilerPagefileUsage() { return StatmBytes(0); }
