// DelayedReleaseQueue: keeps strings alive for a few rotations before releasing them.
#pragma once

#include "Es/Strings/rString.hpp"
#include "Es/Threads/interlockedStack.hpp"

/// Strings pushed by any thread are released only after they passed through five stages, so
/// readers that still look at their text for a short while stay safe. One thread rotates.
class DelayedReleaseQueue
{
public:
  /// Number of stages: 0 (newest) to 4 (oldest).
  static constexpr int Stages = 5;

  DelayedReleaseQueue() = default;
  DelayedReleaseQueue(const DelayedReleaseQueue &) = delete;
  DelayedReleaseQueue &operator=(const DelayedReleaseQueue &) = delete;

  /// Holds a shared copy of `text` in stage 0 (any thread).
  void Push(const RString &text);
  /// Releases stage 4, moves stages 1 to 3 one stage older and stage 0 into stage 1 (keeping
  /// its order). A string is released by the fifth rotation after its push at the latest.
  /// Must not run concurrently with itself.
  void Rotate();
  /// True when stage `stage` holds no string.
  bool IsStageEmpty(int stage) const { return _stages[stage].IsEmpty(); }

private:
  /// One held string.
  struct Entry : InterlockedLink
  {
    explicit Entry(const RString &value) : text(value) {}
    RString text; ///< the string kept alive
  };

  InterlockedStack<Entry> _stages[Stages]; ///< stage 0 newest to stage 4 oldest
};
