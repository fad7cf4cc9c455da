// The frame profiler: named counters, timed scopes and their captures, the per-frame report.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "Es/Containers/array.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/rString.hpp"

/// Frames of history each counter keeps.
constexpr int ProfilerHistoryFrames = 16;

/// One counter: what was gathered in the current frame, its last 16 frames and its display
/// settings. Time counters gather 16-tick units; `param` turns them into 10-microsecond units.
struct ProfilerCounter
{
  char name[32] = {};                 ///< at most 31 chars
  char category[16] = {};             ///< at most 15 chars; a first '*' enables the counter
  std::atomic<int32_t> value{0};      ///< amount gathered in the current frame
  std::atomic<int32_t> count{0};      ///< additions in the current frame
  int32_t lastValue = 0;              ///< `value` when the last report line was printed
  int32_t lastCount = 0;              ///< `count` when the last report line was printed
  int32_t param = 1;                  ///< display divisor (never below 1)
  int32_t lastFrame = 0;              ///< frame value of the last frame with a value
  bool hidden = false;                ///< left out of every report
  bool shown = true;                  ///< printed in the per-frame columns
  bool enabled = false;               ///< timed scopes of this counter record
  int32_t average = 0;                ///< rounded mean of value / param over the last period
  int32_t snapValue = 0;              ///< `value` at the last snapshot
  int32_t snapCount = 0;              ///< `count` at the last snapshot
  float sum = 0;                      ///< sum of value / param since the last average
  int32_t historyValue[ProfilerHistoryFrames] = {}; ///< `value` of the last frames, oldest first
  int32_t historyCount[ProfilerHistoryFrames] = {}; ///< `count` of the last frames

  /// Clears the gathered numbers and the history; keeps name, category and settings.
  void ResetNumbers();
};

/// One timed interval of a capture.
struct ProfilerCapture
{
  int32_t start = 0;     ///< start in 16-tick units after the frame start
  int32_t duration = 0;  ///< length in 16-tick units
  int32_t counter = -1;  ///< index of the scope's counter
  uint32_t threadId = 0; ///< thread that ran the scope
  RString text;          ///< optional text of the scope
};

/// A counter's part in a kept frame.
struct ProfilerKeptName
{
  char name[32]; ///< counter name
  float share;   ///< time in the frame, in milliseconds
  int32_t count; ///< intervals in the frame
};

/// Where report text goes: the debugger output and/or a file.
struct ProfilerOutput
{
  std::FILE *file = nullptr; ///< report file, or none
  bool debugger = true;      ///< also send the text to the debugger output
  int writes = 0;            ///< writes so far (the file is flushed every 256th)

  /// Writes `text` to the sinks.
  void Write(const char *text);
  /// Opens `name` for writing with a 32 KB buffer (closing any file before); false on failure.
  bool Open(const char *name);
  /// Closes the file.
  void Close();
};

class ProfilerCounterHandle;

/// A set of counters with their per-frame history and report. The timing profiler also keeps
/// the timed intervals of the current frame (captures) and can keep one whole frame of them.
class Profiler
{
public:
  /// Capture states.
  enum CaptureStateValue
  {
    CaptureIdle = 0,     ///< no captured frame held
    CaptureHolding = 1,  ///< a captured frame ended; it is copied at the next frame end
    CaptureKept = 2,     ///< a frame is kept (KeptCaptures, KeptNames)
  };

  /// Over the caller's arrays of `maxCounters` records and `maxCaptures` captures (which must
  /// outlive the profiler). Resets every record. The event profiler (timing false) registers
  /// "mSize", "tHeap" and "tGRAM" with the category "\"other\"" and param 1024.
  Profiler(bool timing, int maxCounters, ProfilerCounter *counters, int maxCaptures, ProfilerCapture *captures);
  /// Prints a last report line (frame rate 0), stops registering, closes the report file.
  ~Profiler();
  Profiler(const Profiler &) = delete;
  Profiler &operator=(const Profiler &) = delete;

  /// @name Counters
  /// @{
  /// The index of the counter `name`, registering it when new; -1 while the profiler is off or
  /// when the table is full ("No more counters enabled %d/%d, %s ignored"). Name and category
  /// are cut to 31 and 15 chars; a `param` below 1 means 1 (event) or the tick rate (timing).
  int RegisterCounter(const char *name, const char *category, int param);
  /// Index of the counter named exactly `name`, or -1.
  int FindCounter(const char *name) const;
  /// The record `index` (0 <= index < CounterCount()).
  ProfilerCounter &Counter(int index) { return _counters[index]; }
  /// Number of records handed out.
  int CounterCount() const;
  /// Enables (or disables) every counter whose category is empty or contains `filter`.
  void EnableCategory(const char *filter, bool on);
  /// Marks the counter `name` as shown in the per-frame columns (or not).
  void ShowCounter(const char *name, bool shown);
  /// Marks the counter `name` as left out of every report (or not).
  void HideCounter(const char *name, bool hidden);
  /// Sets the display divisor of the counter `name` (at least 1).
  void SetCounterParam(const char *name, int param);
  /// @}

  /// @name Captures (timing profiler)
  /// @{
  /// Records the interval [start, end] (ticks) of the scope of `handle`: as a capture while
  /// the list has room (past half of it, short intervals late in the frame are folded into
  /// their counter instead), else into the last place when longer than the one kept there.
  void AddCapture(int64_t start, int64_t end, const RString &text, const ProfilerCounterHandle *handle);
  /// Adds the durations of this frame's captures to their counters.
  void FoldCaptures();
  /// Captures the frame that starts `framesAhead` (>= 1) frame ends from now.
  void RequestCapture(int framesAhead) { _captureCountdown = framesAhead + 1; }
  /// Captures every frame until one in which `counter` takes at least `seconds`; that frame is kept.
  void SetCaptureTrigger(const char *counter, float seconds);
  /// True while the current frame is captured.
  bool CapturesThisFrame() const { return _captureThisFrame; }
  int CaptureState() const { return _captureState; }
  /// Captures requested in this frame (may exceed the capacity).
  int CaptureCount() const { return _captureCount.load(); }
  int MaxCaptures() const { return _maxCaptures; }
  const ProfilerCapture &Capture(int i) const { return _captures[i]; }
  /// The captures and per-counter shares of the kept frame.
  const AutoArray<ProfilerCapture> &KeptCaptures() const { return _keptCaptures; }
  const AutoArray<ProfilerKeptName> &KeptNames() const { return _keptNames; }
  /// Ticks at the start and at the end of the frame last held for keeping.
  int64_t CaptureFrameStart() const { return _captureFrameStart; }
  int64_t CaptureFrameEnd() const { return _captureFrameEnd; }
  /// Frees the kept frame; capturing can start again.
  void ReleaseKeptFrame();
  /// @}

  /// @name Frames and reports
  /// @{
  /// Ends a frame: prints the report line, runs the capture states, folds every counter into
  /// its history and average (a period closes after `periodFrames` frames) and clears it.
  void EndFrame(float frameRate, float time, int periodFrames);
  /// Report lines are printed only while capturing; switching on resets the counters.
  void SetCapturing(bool on);
  bool IsCapturing() const { return _capturing; }
  /// Up to `n` counters with a value, largest first, as lines of names, values (and counts for
  /// the timing profiler); empty while not capturing.
  RString CounterReport(int n) const;
  /// Writes the counters of the busiest history slot (or the newest one) and their means over
  /// the history through FrameLogText, largest first.
  void HistoryReport(bool newest);
  /// The report sink.
  ProfilerOutput &Output() { return _output; }
  /// Report lines to skip before the first one is printed.
  void SetReportDelay(int lines) { _reportDelay = lines; }
  /// Replaces the time source (ProfilerReadTime) of frame ends, for tests.
  void SetTimeReader(int64_t (*reader)()) { _readTime = reader; }
  bool IsTiming() const { return _timing; }
  bool IsEnabled() const { return _enabled; }
  /// @}

private:
  void ResetCounters();
  void PrintReportLine(float frameRate);
  void RunCaptureStates(bool wasCaptured, int64_t now);
  void FoldIntoCounter(int index, int32_t duration);
  int VisibleCount() const;

  bool _enabled = true;          ///< registration answers -1 while false
  bool _headerDue = true;        ///< the next report line is preceded by the column header
  bool _separatorDue = true;     ///< the next report line is preceded by a separator
  int32_t _reportDelay = 5;      ///< report lines to skip before the first is printed
  bool _capturing = false;       ///< report lines are printed only while true
  bool _timing;                  ///< the timing profiler
  bool _historyReported = false; ///< the history of the current period was reported
  int32_t _linesSinceHeader = 0; ///< report lines since the last header
  int _headerWidth = 24;         ///< chars of the last header (the separator's length)
  int32_t _framesInPeriod = 0;   ///< frames in the current average period
  int32_t _framesSinceSnapshot = 0; ///< frames since the last snapshot
  float _snapshotTime = 0;       ///< time of the last snapshot

  int _maxCounters;                      ///< capacity of the record array
  ProfilerCounter *_counters;            ///< the records (the creator's array)
  std::atomic<int32_t> _counterCount{0}; ///< records handed out (may exceed the capacity)

  std::mutex _lock;       ///< guards the replacement of the last capture
  bool _lockValid = true; ///< the lock is usable (cleared at destruction)

  ProfilerCapture *_captures;            ///< this frame's captures (the creator's array)
  int _maxCaptures;                      ///< capacity of the capture array
  std::atomic<int32_t> _captureCount{0}; ///< captures requested this frame (may exceed the capacity)
  AutoArray<ProfilerCapture> _keptCaptures; ///< captures of the kept frame
  AutoArray<ProfilerKeptName> _keptNames;   ///< counters of the kept frame

  int64_t _frameStart = 0;        ///< ticks at the start of the current frame
  int64_t _captureFrameStart = 0; ///< ticks at the start of the held frame
  int64_t _captureFrameEnd = 0;   ///< ticks at the end of the held frame
  int64_t _lastFrameEnd = 0;      ///< ticks at the last frame end

  RString _triggerCounter;       ///< counter whose time ends a triggered capture
  float _triggerThreshold = 0;   ///< seconds of that counter that end it
  bool _triggerArmed = false;    ///< the trigger is waiting
  bool _captureThisFrame = false; ///< the current frame is captured
  int32_t _captureCountdown = 0; ///< frame ends until a requested capture
  int32_t _captureState = CaptureIdle; ///< see CaptureStateValue

  ProfilerOutput _output;          ///< report sink
  int64_t (*_readTime)();          ///< time source of frame ends
};

/// A counter declared by the code that counts, usually as a function-local static. Registers
/// with its profiler on first use.
class ProfilerCounterHandle
{
public:
  constexpr ProfilerCounterHandle() = default;
  /// Init at once.
  ProfilerCounterHandle(Profiler &owner, const char *name, const char *category, int param = 0)
  {
    Init(owner, name, category, param);
  }

  /// Stores the fields and registers the counter (texts must outlive the handle).
  void Init(Profiler &owner, const char *name, const char *category, int param = 0);
  /// True when registered and the counter is enabled.
  bool IsEnabled() const { return _index >= 0 && _owner->Counter(_index).enabled; }
  /// Adds `amount` to the counter's value and 1 to its count (registering first when needed);
  /// nothing while the profiler is off. Not atomic: one thread.
  void Add(int amount);
  /// Counter index, -1 until registered.
  int Index() const { return _index; }
  Profiler *Owner() const { return _owner; }

private:
  Profiler *_owner = nullptr;     ///< the profiler the counter belongs to
  const char *_name = nullptr;    ///< counter name
  const char *_category = nullptr; ///< counter category
  int _index = -1;                ///< counter index, -1 until registered
  int _param = 0;                 ///< display divisor asked for
};

/// Times the block it lives in for the counter of `handle` in TimingProfiler: active while the
/// timing profiler captures this frame, or when `ask` is true (pass the handle's IsEnabled)
/// and the scope runs on the profiling thread; never while a captured frame is held.
class ProfilerScope
{
public:
  ProfilerScope(const ProfilerCounterHandle &handle, bool ask);
  /// Adds the interval to TimingProfiler when active (or while it captures this frame).
  ~ProfilerScope();
  ProfilerScope(const ProfilerScope &) = delete;
  ProfilerScope &operator=(const ProfilerScope &) = delete;

  /// Attaches a text to the interval.
  void SetText(const RString &text) { _text = text; }
  bool IsActive() const { return _active; }

private:
  int64_t _start = 0;                    ///< ticks at the start
  const ProfilerCounterHandle *_handle;  ///< the counter
  bool _ask;                             ///< the caller asked for timing
  bool _active;                          ///< the start was read
  RString _text;                         ///< optional text
};

/// Opens "events.spf" and "timing.spf" for the two profilers and delays their first report
/// lines by 3.
void ProfilerOpenFiles();
/// Closes both report files.
void ProfilerCloseFiles();

/// The profiler of event counters (150 counters, no captures).
extern Profiler EventProfiler;
/// The profiler of timed scopes (640 counters, 100000 captures).
extern Profiler TimingProfiler;
/// The thread that ran static initialisation; timed scopes asked for record only there.
extern FrameThreadId ProfilerThreadId;
