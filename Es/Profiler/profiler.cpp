// The profiler: counter registration, captures of timed scopes, and the frame end.
#include "Es/Profiler/profiler.hpp"

#include <climits>
#include <cmath>
#include <cstring>

#include "Es/Profiler/profilerClock.hpp"
#include "Es/Strings/strCopy.hpp"

namespace
{
/// Frames after which a snapshot is taken even when the time did not move.
constexpr int SnapshotFrames = 200;

/// A tick difference in 16-tick units as a non-negative 32-bit value (saturating).
int32_t ClampUnits(int64_t units)
{
  // A negative difference (end before start) becomes 0, and anything above INT32_MAX saturates
  // there.
  if (units < 0) return 0;
  return units > INT32_MAX ? INT32_MAX : static_cast<int32_t>(units);
}

const char *TextOrEmpty(const char *text) { return text ? text : ""; }
} // namespace

void ProfilerCounter::ResetNumbers()
{
  value.store(0);
  count.store(0);
  lastValue = lastCount = 0;
  average = 0;
  snapValue = snapCount = 0;
  sum = 0;
  std::memset(historyValue, 0, sizeof(historyValue));
  std::memset(historyCount, 0, sizeof(historyCount));
}

Profiler::Profiler(bool timing, int maxCounters, ProfilerCounter *counters, int maxCaptures, ProfilerCapture *captures)
  : _timing(timing), _maxCounters(maxCounters), _counters(counters), _captures(captures),
    _maxCaptures(captures ? maxCaptures : 0), _readTime(ProfilerReadTime)
{
  // Every record starts with an empty name, so FindCounter matches none until RegisterCounter
  // fills it; records also start disabled with param 1.
  for (int i = 0; i < _maxCounters; ++i)
  {
    ProfilerCounter &c = _counters[i];
    c.name[0] = 0;
    c.category[0] = 0;
    c.param = 1;
    c.lastFrame = 0;
    c.hidden = false;
    c.shown = true;
    c.enabled = false;
    c.ResetNumbers();
  }
  if (!timing)
  {
    // Memory figures of the report, in KB.
    RegisterCounter("mSize", "\"other\"", 1024);
    RegisterCounter("tHeap", "\"other\"", 1024);
    RegisterCounter("tGRAM", "\"other\"", 1024);
  }
}

Profiler::~Profiler()
{
  _headerDue = true;
  PrintReportLine(0);
  _enabled = false;
  _output.Close();
  _triggerCounter = RString();
  _keptCaptures.Clear();
  _keptNames.Clear();
  _lockValid = false;
}

int Profiler::CounterCount() const
{
  // RegisterCounter increments before it checks the capacity, so the raw count can exceed
  // _maxCounters; the clamp keeps readers inside the array.
  int count = _counterCount.load();
  return count < _maxCounters ? count : _maxCounters;
}

int Profiler::FindCounter(const char *name) const
{
  if (!name) return -1;
  int count = CounterCount();
  for (int i = 0; i < count; ++i)
    if (std::strcmp(_counters[i].name, name) == 0) return i;
  return -1;
}

int Profiler::RegisterCounter(const char *name, const char *category, int param)
{
  if (!_enabled) return -1;
  name = TextOrEmpty(name);
  category = TextOrEmpty(category);
  int found = FindCounter(name);
  if (found >= 0) return found;
  // The slot is reserved by the increment. Once the count passes _maxCounters it stays past it, so
  // every later new name fails as well.
  int n = ++_counterCount;
  if (n > _maxCounters)
  {
    FrameLogError("No more counters enabled %d/%d, %s ignored", n, _maxCounters, name);
    return -1;
  }
  ProfilerCounter &c = _counters[n - 1];
  StrCopyLimited(c.name, name, sizeof(c.name));
  StrCopyLimited(c.category, category, sizeof(c.category));
  c.lastFrame = 0;
  c.enabled = category[0] == '*';
  // With param 0 the timing profiler divides by its tick rate when that is positive; the event
  // profiler divides by 1.
  if (param < 1) param = _timing && ProfilerTickRate > 0 ? ProfilerTickRate : 1;
  c.param = param;
  return n - 1;
}

void Profiler::EnableCategory(const char *filter, bool on)
{
  filter = TextOrEmpty(filter);
  int count = CounterCount();
  for (int i = 0; i < count; ++i)
  {
    ProfilerCounter &c = _counters[i];
    // An empty filter is found in every category, so EnableCategory("", on) switches every
    // counter; counters with an empty category are switched by any filter.
    if (c.category[0] == 0 || std::strstr(c.category, filter)) c.enabled = on;
  }
}

void Profiler::ShowCounter(const char *name, bool shown)
{
  int i = FindCounter(name);
  if (i >= 0) _counters[i].shown = shown;
}

void Profiler::HideCounter(const char *name, bool hidden)
{
  int i = FindCounter(name);
  if (i >= 0) _counters[i].hidden = hidden;
}

void Profiler::SetCounterParam(const char *name, int param)
{
  int i = FindCounter(name);
  if (i >= 0) _counters[i].param = param < 1 ? 1 : param;
}

void Profiler::FoldIntoCounter(int index, int32_t duration)
{
  if (index < 0 || index >= CounterCount()) return;
  ProfilerCounter &c = _counters[index];
  int32_t old = c.value.load();
  int32_t sum;
  // A saturating add, retried until no other thread changed the value in between. Example: old =
  // INT32_MAX - 5 and duration 10 give INT32_MAX. Durations here are never negative, so INT32_MAX
  // - duration cannot overflow.
  do sum = static_cast<int32_t>(old > INT32_MAX - duration ? INT32_MAX : old + duration);
  while (!c.value.compare_exchange_weak(old, sum));
  ++c.count;
}

void Profiler::AddCapture(int64_t start, int64_t end, const RString &text, const ProfilerCounterHandle *handle)
{
  int index = handle ? handle->Index() : -1;
  // An interval that began before this frame counts only from the frame start.
  if (start < _frameStart) start = _frameStart;
  // Ticks are kept in 16-tick units; differences are taken in 64 bits before they are narrowed.
  int32_t duration = ClampUnits((end >> 4) - (start >> 4));
  int32_t offset = ClampUnits((start >> 4) - (_frameStart >> 4));

  // Past half of the list, short intervals late in the frame are folded into their counter.
  int64_t capacity = _maxCaptures;
  int64_t beyondHalf = _captureCount.load() - capacity / 2;
  // This folds when duration / (offset + duration) < beyondHalf / capacity. Below half of the list
  // beyondHalf <= 0, so nothing folds there. Example: with capacity 100 and 60 captures
  // (beyondHalf 10), offset 900 and duration 10 give 9100 > 1000 and fold; offset 0 and duration
  // 200 give 2000 <= 20000 and are kept.
  if (capacity <= 0 || beyondHalf * (static_cast<int64_t>(offset) + duration) > capacity * duration)
  {
    FoldIntoCounter(index, duration);
    return;
  }
  int32_t n = ++_captureCount;
  // Only places 0 to capacity - 2 are filled in order; the last place is reached only by the
  // replacement path below.
  if (n < capacity)
  {
    ProfilerCapture &c = _captures[n - 1];
    c.start = offset;
    c.duration = duration;
    c.counter = index;
    c.threadId = FrameCurrentThreadId();
    c.text = text;
    return;
  }
  // The list is full: its last place keeps the longest interval that did not fit.
  ProfilerCapture &last = _captures[capacity - 1];
  // The unlocked check skips most intervals cheaply; the check is repeated under the lock because
  // another thread may have stored a longer interval in between.
  if (last.duration >= duration || !_lockValid) return;
  std::lock_guard<std::mutex> guard(_lock);
  if (last.duration >= duration) return;
  last.start = offset;
  last.duration = duration;
  last.counter = index;
  last.threadId = FrameCurrentThreadId();
  last.text = text;
}

void Profiler::FoldCaptures()
{
  int held = _captureCount.load();
  if (held > _maxCaptures) held = _maxCaptures;
  for (int i = 0; i < held; ++i)
    if (_captures[i].counter >= 0) FoldIntoCounter(_captures[i].counter, _captures[i].duration);
}

void Profiler::SetCaptureTrigger(const char *counter, float seconds)
{
  _triggerCounter = RString(counter);
  _triggerThreshold = seconds;
  _triggerArmed = true;
}

void Profiler::ReleaseKeptFrame()
{
  _keptCaptures.Clear();
  _keptNames.Clear();
  // Only a kept frame is released; a frame that is Holding still gets copied at the next frame
  // end.
  if (_captureState == CaptureKept) _captureState = CaptureIdle;
}

void Profiler::SetCapturing(bool on)
{
  if (on && !_capturing) ResetCounters();
  if (!on) _headerDue = true;
  _capturing = on;
}

void Profiler::ResetCounters()
{
  int count = CounterCount();
  for (int i = 0; i < count; ++i) _counters[i].ResetNumbers();
  _headerDue = true;
  _separatorDue = true;
}

void Profiler::RunCaptureStates(bool wasCaptured, int64_t now)
{
  int held = _captureCount.load();
  if (held > _maxCaptures) held = _maxCaptures;
  // Holding lasts exactly one frame end, which copies the captures and each counter's newest
  // history slot into the kept arrays.
  if (_captureState == CaptureHolding)
  {
    _keptCaptures.Copy(_captures, held);
    _keptNames.Resize(0);
    int count = CounterCount();
    for (int i = 0; i < count; ++i)
    {
      const ProfilerCounter &c = _counters[i];
      if (c.historyCount[ProfilerHistoryFrames - 1] <= 0) continue;
      ProfilerKeptName kept;
      StrCopyLimited(kept.name, c.name, sizeof(kept.name));
      // Example: a newest value of 50000 with param 10 gives a share of 50.
      kept.share = c.historyValue[ProfilerHistoryFrames - 1] / 100.0f / c.param;
      kept.count = c.historyCount[ProfilerHistoryFrames - 1];
      _keptNames.Append(kept);
    }
    _captureState = CaptureKept;
  }
  else if (wasCaptured && !_captureThisFrame)
  {
    // The frame that was captured has just ended. Its captures are frozen, and _frameStart is set
    // back to its start so that later offsets are still measured from it.
    _captureState = CaptureHolding;
    _frameStart = _lastFrameEnd;
    _captureFrameStart = _lastFrameEnd;
    _captureFrameEnd = now;
  }
  if (_captureState != CaptureHolding)
  {
    for (int i = 0; i < held; ++i) _captures[i].text = RString();
    if (_maxCaptures > 0)
    {
      // With start INT32_MAX and duration 0, any longer interval can replace the reserved last
      // place in the next frame.
      _captures[_maxCaptures - 1].start = INT32_MAX;
      _captures[_maxCaptures - 1].duration = 0;
    }
    _captureCount.store(0);
  }
}

void Profiler::EndFrame(float frameRate, float time, int periodFrames)
{
  int requested = _captureCount.load();
  if (requested > _maxCaptures && _maxCaptures > 0)
    FrameLogText("Capture overflow: too many items (%d>%d)", requested, _maxCaptures);

  PrintReportLine(frameRate);

  bool wasCaptured = _captureThisFrame;
  _captureThisFrame = false;
  if (_maxCaptures > 0)
  {
    if (_captureCountdown > 0)
      _captureThisFrame = --_captureCountdown == 1;
    else if (_triggerArmed)
    {
      int index = FindCounter(_triggerCounter);
      if (index >= 0)
      {
        const ProfilerCounter &c = _counters[index];
        // The value is read before the loop below clears it, so it is the ended frame's. value /
        // param is in 10-microsecond units, and dividing by 100000 gives seconds: 5000000 with
        // param 10 is 5 s. Reaching the threshold disarms the trigger, and that captured frame is
        // then held. A trigger counter that is not registered captures nothing and stays armed.
        if (_triggerThreshold <= c.value.load() / static_cast<float>(c.param) / 100000)
          _triggerArmed = false;
        else
          _captureThisFrame = true;
      }
    }
  }

  int64_t now = _readTime();
  RunCaptureStates(wasCaptured, now);
  _lastFrameEnd = now;
  // While Holding, the frame start stays at the held frame's start.
  if (_captureState != CaptureHolding) _frameStart = now;

  ++_framesInPeriod;
  ++_framesSinceSnapshot;
  int count = CounterCount();
  if (time > _snapshotTime || _framesSinceSnapshot > SnapshotFrames)
  {
    for (int i = 0; i < count; ++i)
    {
      _counters[i].snapValue = _counters[i].value.load();
      _counters[i].snapCount = _counters[i].count.load();
    }
    _framesSinceSnapshot = 0;
    _snapshotTime = time;
  }

  // A period length below 1 is treated as 1, so the average is taken every frame.
  if (periodFrames < 1) periodFrames = 1;
  bool periodCloses = _framesInPeriod >= periodFrames;
  int frameValue = FrameGetValue();
  for (int i = 0; i < count; ++i)
  {
    ProfilerCounter &c = _counters[i];
    // Exchanging reads and clears in one step, so additions from other threads after it land in
    // the next frame.
    int32_t value = c.value.exchange(0);
    int32_t added = c.count.exchange(0);
    if (value != 0) c.lastFrame = frameValue;
    // The history moves one place toward index 0, dropping the oldest frame; the newest goes last.
    std::memmove(c.historyValue, c.historyValue + 1, sizeof(c.historyValue) - sizeof(c.historyValue[0]));
    std::memmove(c.historyCount, c.historyCount + 1, sizeof(c.historyCount) - sizeof(c.historyCount[0]));
    c.historyValue[ProfilerHistoryFrames - 1] = value;
    c.historyCount[ProfilerHistoryFrames - 1] = added;
    c.sum += static_cast<float>(value) / c.param;
    if (periodCloses)
    {
      // Example: a sum of 250 over 4 frames gives 62.5, which rounds to 63.
      c.average = static_cast<int32_t>(std::lround(c.sum / periodFrames));
      c.sum = 0;
    }
  }
  if (periodCloses)
  {
    _framesInPeriod = 0;
    _historyReported = false;
  }
}

void ProfilerCounterHandle::Init(Profiler &owner, const char *name, const char *category, int param)
{
  _owner = &owner;
  _name = name;
  _category = category;
  _param = param;
  _index = owner.RegisterCounter(name, category, param);
}

void ProfilerCounterHandle::Add(int amount)
{
  if (!_owner) return;
  // Registration is retried on each Add while it has failed, for example while the profiler was
  // off.
  if (_index < 0) _index = _owner->RegisterCounter(_name, _category, _param);
  if (_index < 0 || !_owner->IsEnabled()) return;
  ProfilerCounter &c = _owner->Counter(_index);
  c.value.store(c.value.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
  c.count.store(c.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

ProfilerScope::ProfilerScope(const ProfilerCounterHandle &handle, bool ask) : _handle(&handle), _ask(ask)
{
  // While a frame is Holding, no scope reads a start.
  if (TimingProfiler.CaptureState() == Profiler::CaptureHolding)
    _active = false;
  else
    _active = TimingProfiler.CapturesThisFrame() || (ask && FrameCurrentThreadId() == ProfilerThreadId);
  if (_active) _start = ProfilerReadTime();
}

ProfilerScope::~ProfilerScope()
{
  // A scope that became captured while it ran has _start 0, which AddCapture raises to the frame
  // start, so its interval counts from the frame start.
  if (_active || TimingProfiler.CapturesThisFrame()) TimingProfiler.AddCapture(_start, ProfilerReadTime(), _text, _handle);
}
