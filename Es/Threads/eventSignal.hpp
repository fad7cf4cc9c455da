// EventSignal: a signal that spins briefly before it blocks on a manual-reset event.
#pragma once

#include <atomic>
#include <cstdint>

#include "Es/Threads/osEvent.hpp"

/// A one-shot signal between threads: Signal raises it, Acquire takes it (clearing it again).
/// The flag makes short waits cheap; the event lets long waits sleep. All operations may run on
/// several threads at once.
class EventSignal
{
public:
  /// Number of attempts Acquire makes before it blocks.
  static constexpr int SpinCount = 4999;

  /// Not signalled. With `withEvent` false no event is made: Wait then fails at once and only
  /// the spinning part of Acquire can succeed.
  explicit EventSignal(bool withEvent = true);
  ~EventSignal();
  EventSignal(const EventSignal &) = delete;
  EventSignal &operator=(const EventSignal &) = delete;

  /// Blocks until the event is signalled; false when there is no event or the wait failed.
  bool Wait();
  /// Signals the event (when it exists).
  void Set();
  /// Clears the event (when it exists).
  void Reset();
  /// Raises the flag, then signals the event. Returns whether the event was signalled (true
  /// when there is no event).
  bool Signal();
  /// Takes the signal when it is raised, without waiting; false when it was not.
  bool TryAcquire();
  /// Takes the signal: up to SpinCount attempts with a pause between, then, when `wait` is true,
  /// blocking waits until the flag is taken (a wake without a raised flag waits again). False
  /// when `wait` is false and the spin failed, or when a wait failed. Each Signal is taken by
  /// one acquisition.
  bool Acquire(bool wait);
  /// True while the flag is raised.
  bool IsSignalled() const { return _signalled.load() != 0; }

private:
  EventHandle _event;              ///< manual-reset event, or null
  std::atomic<int32_t> _signalled; ///< 1 while signalled
};
