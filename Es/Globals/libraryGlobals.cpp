// The base library's process-wide objects, in the order they are built (see globalsOrder.hpp).
#include "Es/Framework/appFrame.hpp"
#include "Es/Globals/globalsOrder.hpp"
#include "Es/Profiler/profiler.hpp"
#include "Es/Profiler/profilerClock.hpp"
#include "Es/Strings/bString.hpp"
#include "Es/Threads/eventPool.hpp"
#include "Es/Types/refCount.hpp"

namespace
{
constexpr int EventCounterCount = 150;
constexpr int TimingCounterCount = 640;
constexpr int TimingCaptureCount = 100000;

/// Start-up steps without an object of their own.
struct StartUpStep
{
  explicit StartUpStep(void (*step)()) { step(); }
};

void CalibrateProfiler()
{
  ProfilerTickRate = ProfilerCalibrate();
  ProfilerThreadId = FrameCurrentThreadId();
}

void RecordMainThread() { MainThreadId = FrameCurrentThreadId(); }

/// A table built at start-up and never freed, so that it stays valid to the last instruction, as
/// a static array would. Profiler counters and captures have defaults that are not all zero: as
/// static arrays they would put over 2 MB of initial values into every program file.
template <class T> struct StartUpTable
{
  explicit StartUpTable(int count) : items(new T[count]) {}
  T *items; ///< the table's `count` items
};
} // namespace

// The profilers, before any library code can register a counter.
static StartUpStep BindPsapi GS_GLOBAL_ORDER(GlobalsOrderProfiler)(ProfilerBindPsapi);
static StartUpTable<ProfilerCounter> EventCounters GS_GLOBAL_ORDER(GlobalsOrderProfiler)(EventCounterCount);
Profiler EventProfiler GS_GLOBAL_ORDER(GlobalsOrderProfiler)(false, EventCounterCount, EventCounters.items, 0, nullptr);
static StartUpTable<ProfilerCounter> TimingCounters GS_GLOBAL_ORDER(GlobalsOrderProfiler)(TimingCounterCount);
static StartUpTable<ProfilerCapture> TimingCaptures GS_GLOBAL_ORDER(GlobalsOrderProfiler)(TimingCaptureCount);
Profiler TimingProfiler GS_GLOBAL_ORDER(GlobalsOrderProfiler)(true, TimingCounterCount, TimingCounters.items,
  TimingCaptureCount, TimingCaptures.items);
int ProfilerTickRate = 0;
bool ProfilerUseTsc = false;
FrameThreadId ProfilerThreadId = 0;
static StartUpStep Calibrate GS_GLOBAL_ORDER(GlobalsOrderProfiler)(CalibrateProfiler);

// The string banks outlive every banked string of later globals, and report at exit the texts
// still held elsewhere while the frame is still there. The empty banked strings make each bank
// keep an entry for the empty text, so their buckets exist from start-up.
RStringBank GlobalStringBank GS_GLOBAL_ORDER(GlobalsOrderStringBanks);
RStringBanked EmptyBankedString GS_GLOBAL_ORDER(GlobalsOrderStringBanks)("");
RStringBankNoCase GlobalStringBankNoCase GS_GLOBAL_ORDER(GlobalsOrderStringBanks);
RStringBankedNoCase EmptyBankedStringNoCase GS_GLOBAL_ORDER(GlobalsOrderStringBanks)("");

// The tracker with a null target, held for the whole run.
CountedRef<TrackLLinks> TrackLLinksNull GS_GLOBAL_ORDER(GlobalsOrderLinkTracker)(new TrackLLinks(nullptr));

static StartUpStep MainThread GS_GLOBAL_ORDER(GlobalsOrderMainThread)(RecordMainThread);

// Outlives the file server and the other stream globals, which give their events back to it.
EventPool EventPoolInstance GS_GLOBAL_ORDER(GlobalsOrderEventPool);
