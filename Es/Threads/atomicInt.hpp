// AtomicInt: a 32-bit integer with interlocked operations, and the processor's spin-wait hint.
#pragma once

#include <atomic>
#include <cstdint>

/// Tells the processor that the caller is spinning (the x86 "pause" instruction).
inline void CpuPause()
{
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

/// One signed 32-bit value that several threads may read and change at once.
class AtomicInt
{
public:
  constexpr explicit AtomicInt(int32_t value = 0) : _value(value) {}

  /// Plain store (no ordering beyond the store itself).
  void Store(int32_t value) { _value.store(value, std::memory_order_relaxed); }
  /// The current value.
  int32_t Load() const { return _value.load(); }
  /// Interlocked compare-exchange: stores `desired` when the value is `expected`; returns the
  /// value found (equal to `expected` exactly when the store happened).
  int32_t CompareExchange(int32_t expected, int32_t desired)
  {
    _value.compare_exchange_strong(expected, desired);
    return expected;
  }
  /// Interlocked exchange; returns the old value.
  int32_t Exchange(int32_t value) { return _value.exchange(value); }
  /// Spins with the pause hint until the value is not 0; returns it.
  int32_t WaitNonZero() const
  {
    int32_t value;
    while ((value = _value.load()) == 0) CpuPause();
    return value;
  }
  /// Stores 1.
  void SetOne() { _value.store(1); }
  /// True when the value is not 0.
  bool IsSet() const { return _value.load() != 0; }

private:
  std::atomic<int32_t> _value; ///< the value
};
