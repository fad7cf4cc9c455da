// EventPool: recycles manual-reset event handles (the file server takes one per request).
#pragma once

#include <atomic>
#include <cstdint>

#include "Es/Threads/osEvent.hpp"

/// Keeps up to 256 given-back manual-reset events for reuse, so a request does not create and
/// close an event each time. Take and Give may run on several threads at once (no lock).
class EventPool
{
public:
  /// Number of handles the pool keeps.
  static constexpr int MaxSlots = 256;

  /// An empty pool: 256 clear slots.
  EventPool();
  /// Closes every handle the pool holds. Take and Give stay usable afterwards (for statics that
  /// are destroyed later): Take then makes a new event and Give closes the handle.
  ~EventPool();
  EventPool(const EventPool &) = delete;
  EventPool &operator=(const EventPool &) = delete;

  /// A manual-reset event, not signalled: a kept one (reset first) or, when none is kept, a new
  /// one; null only when no event can be made. The handle belongs to the caller until Give.
  EventHandle Take();
  /// Keeps `event` for a later Take; closes it when all 256 slots are taken. Null does nothing.
  void Give(EventHandle event);

  /// One past the highest slot that may hold a handle.
  int Used() const { return _used.load(); }
  /// Number of handles kept now.
  int Held() const;

private:
  std::atomic<EventHandle> *_slots; ///< MaxSlots handles, null where free; null after destruction
  std::atomic<int32_t> _used;       ///< one past the highest slot that may hold a handle
};

/// The process's event pool (built with the library globals).
extern EventPool EventPoolInstance;
