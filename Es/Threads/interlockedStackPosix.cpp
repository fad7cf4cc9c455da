// Native stand-in for the interlocked list: an atomic top pointer. Only whole chains are
// detached (never single entries), so pushes by compare-exchange cannot suffer from reuse (ABA).
#include "Es/Threads/interlockedStack.hpp"

#include <atomic>
#include <new>

typedef std::atomic<InterlockedLink *> AtomicTop;
static_assert(sizeof(AtomicTop) <= 16, "the atomic top does not fit the head");

static AtomicTop &TopOf(unsigned char *head) { return *std::launder(reinterpret_cast<AtomicTop *>(head)); }
static const AtomicTop &TopOf(const unsigned char *head)
{
  return *std::launder(reinterpret_cast<const AtomicTop *>(head));
}

InterlockedStackBase::InterlockedStackBase() { new (_head) AtomicTop(nullptr); }

void InterlockedStackBase::Push(InterlockedLink *entry)
{
  AtomicTop &top = TopOf(_head);
  InterlockedLink *old = top.load();
  do entry->next = old;
  while (!top.compare_exchange_weak(old, entry));
}

InterlockedLink *InterlockedStackBase::PopAll() { return TopOf(_head).exchange(nullptr); }

void InterlockedStackBase::TakeHeadFrom(InterlockedStackBase &from)
{
  TopOf(_head).store(TopOf(from._head).load(std::memory_order_relaxed), std::memory_order_relaxed);
  TopOf(from._head).store(nullptr, std::memory_order_relaxed);
}

bool InterlockedStackBase::IsEmpty() const { return TopOf(_head).load() == nullptr; }
