// EventPool: lock-free slots of event handles.
#include "Es/Threads/eventPool.hpp"

EventPool::EventPool() : _slots(new std::atomic<EventHandle>[MaxSlots]), _used(0)
{
  for (int i = 0; i < MaxSlots; ++i) _slots[i].store(nullptr);
}

EventPool::~EventPool()
{
  std::atomic<EventHandle> *slots = _slots;
  // Clearing _slots before closing the handles makes later Take and Give bypass the pool.
  _slots = nullptr;
  int used = _used.exchange(0);
  for (int i = 0; i < used; ++i) OsEventClose(slots[i].exchange(nullptr));
  delete[] slots;
}

EventHandle EventPool::Take()
{
  if (_slots)
  {
    int used = _used.load();
    for (int i = 0; i < used; ++i)
    {
      // The exchange empties the slot, so each kept handle reaches only one Take.
      EventHandle event = _slots[i].exchange(nullptr);
      if (!event) continue;
      int32_t last = i + 1;
      // Shrinks _used only when this was its last slot, e.g. used 3 and slot 2 give 2; otherwise
      // _used stays.
      _used.compare_exchange_strong(last, i);
      OsEventReset(event);
      return event;
    }
  }
  return OsEventCreate();
}

void EventPool::Give(EventHandle event)
{
  if (!event) return;
  if (_slots)
  {
    for (int i = 0; i < MaxSlots; ++i)
    {
      EventHandle expected = nullptr;
      // Compare-exchange claims the first empty slot for this handle alone.
      if (!_slots[i].compare_exchange_strong(expected, event)) continue;
      int32_t used = _used.load();
      // Raises _used to i + 1 unless it is already that high; a failed exchange reloads used.
      while (used < i + 1 && !_used.compare_exchange_weak(used, i + 1)) {}
      return;
    }
  }
  OsEventClose(event);
}

int EventPool::Held() const
{
  int held = 0;
  if (_slots)
    for (int i = 0; i < MaxSlots; ++i) held += _slots[i].load() != nullptr;
  return held;
}
