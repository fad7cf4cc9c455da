// InterlockedStack over the Windows interlocked singly linked list.
#include "Es/Threads/interlockedStack.hpp"

#include <windows.h>

// The head buffer is 16 bytes aligned to 16, so the Windows header must fit in that size and
// alignment before the constructor can place one there.
static_assert(sizeof(SLIST_HEADER) <= 16 && alignof(SLIST_HEADER) <= 16, "SLIST_HEADER does not fit the head");
// Push and PopAll cast between InterlockedLink and SLIST_ENTRY, so an entry must be at least as
// large and aligned as the interlocked list calls demand.
static_assert(sizeof(InterlockedLink) >= sizeof(SLIST_ENTRY) && alignof(InterlockedLink) >= MEMORY_ALLOCATION_ALIGNMENT,
  "InterlockedLink must hold an SLIST_ENTRY at the alignment the interlocked list needs");

static SLIST_HEADER *HeadOf(unsigned char *head) { return reinterpret_cast<SLIST_HEADER *>(head); }
static const SLIST_HEADER *HeadOf(const unsigned char *head) { return reinterpret_cast<const SLIST_HEADER *>(head); }

InterlockedStackBase::InterlockedStackBase() { InitializeSListHead(HeadOf(_head)); }

void InterlockedStackBase::Push(InterlockedLink *entry)
{
  InterlockedPushEntrySList(HeadOf(_head), reinterpret_cast<SLIST_ENTRY *>(entry));
}

InterlockedLink *InterlockedStackBase::PopAll()
{
  // InterlockedFlushSList detaches the whole list in one interlocked step and returns its first
  // entry, or null when empty; MoveAllTo and DeleteAll then walk the chain through next.
  return reinterpret_cast<InterlockedLink *>(InterlockedFlushSList(HeadOf(_head)));
}

void InterlockedStackBase::TakeHeadFrom(InterlockedStackBase &from)
{
  *HeadOf(_head) = *HeadOf(from._head);
  // The header was copied as plain bytes, so reinitialising `from` leaves it empty; nothing here
  // is interlocked, so neither stack may be in use elsewhere.
  InitializeSListHead(HeadOf(from._head));
}

bool InterlockedStackBase::IsEmpty() const
{
  // QueryDepthSList takes a non-const header, hence the const_cast; a depth of 0 means no entry is
  // linked.
  return QueryDepthSList(const_cast<SLIST_HEADER *>(HeadOf(_head))) == 0;
}
