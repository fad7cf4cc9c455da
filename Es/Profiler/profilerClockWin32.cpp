// The profiler's system clock over the performance counter and thread affinity; psapi bound
// by name for the process memory figures.
#include "Es/Profiler/profilerClock.hpp"

#include <windows.h>
#include <psapi.h>

namespace
{
class SystemClock : public ProfilerClockSource
{
public:
  bool QueryFrequency(int64_t &frequency) override
  {
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value)) return false;
    frequency = value.QuadPart;
    return true;
  }
  int64_t ReadQpc() override { return ProfilerReadQpc(); }
  int64_t ReadTsc() override { return ProfilerReadTsc(); }
  uint32_t ProcessAffinityMask() override
  {
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &_processMask, &system)) _processMask = 0;
    return static_cast<uint32_t>(_processMask);
  }
  void PinThread(uint32_t mask) override
  {
    // Restoring the process mask restores every processor, also those beyond the first 32.
    SetThreadAffinityMask(GetCurrentThread(), mask == static_cast<uint32_t>(_processMask) ? _processMask : mask);
  }
  void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms)); }
  bool InvariantTsc() override { return ProfilerInvariantTsc(); }

private:
  DWORD_PTR _processMask = 0; ///< the process's processors when the mask was read
};

typedef BOOL(WINAPI *GetProcessMemoryInfoFunction)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);

/// GetProcessMemoryInfo once bound; constant-initialised, so valid before any constructor.
GetProcessMemoryInfoFunction ProcessMemoryInfo = nullptr;
/// Set by the first ProfilerBindPsapi.
bool PsapiBindTried = false;

bool ReadMemoryCounters(PROCESS_MEMORY_COUNTERS &counters)
{
  if (!ProcessMemoryInfo) return false;
  counters.cb = sizeof(counters);
  return ProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) != 0;
}
} // namespace

ProfilerClockSource &ProfilerSystemClock()
{
  static SystemClock clock;
  return clock;
}

int64_t ProfilerReadQpc()
{
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

void ProfilerBindPsapi()
{
  if (PsapiBindTried) return;
  PsapiBindTried = true;
  HMODULE psapi = LoadLibraryA("psapi.dll");
  if (!psapi) return;
  ProcessMemoryInfo = reinterpret_cast<GetProcessMemoryInfoFunction>(
    reinterpret_cast<void *>(GetProcAddress(psapi, "GetProcessMemoryInfo")));
}

size_t ProfilerWorkingSet()
{
  PROCESS_MEMORY_COUNTERS counters;
  return ReadMemoryCounters(counters) ? counters.WorkingSetSize : 0;
}

size_t ProfilerPagefileUsage()
{
  PROCESS_MEMORY_COUNTERS counters;
  return ReadMemoryCounters(counters) ? counters.PagefileUsage : 0;
}
