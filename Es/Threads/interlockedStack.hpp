// InterlockedStack: a lock-free stack of linked entries (a Windows interlocked list in win32).
#pragma once

/// The link an entry of an InterlockedStack starts with (derive from it). Laid out as the
/// Windows SLIST_ENTRY: one pointer, aligned to two pointers (8 bytes in the 32-bit build).
struct alignas(2 * sizeof(void *)) InterlockedLink
{
  InterlockedLink *next = nullptr; ///< following entry of the chain
};

/// A stack head that several threads may push onto at once; the whole chain is detached in one
/// step. The head is the Windows SLIST_HEADER in the win32 build, an atomic pointer natively.
/// The stack does not own its entries (see InterlockedStack for the owning form).
class InterlockedStackBase
{
public:
  /// An empty stack.
  InterlockedStackBase();
  InterlockedStackBase(const InterlockedStackBase &) = delete;
  InterlockedStackBase &operator=(const InterlockedStackBase &) = delete;

  /// Pushes `entry` on top (interlocked; any thread).
  void Push(InterlockedLink *entry);
  /// Detaches the whole chain (interlocked) and returns its top entry, or null when empty.
  InterlockedLink *PopAll();
  /// Detaches the chain and pushes its entries one by one onto `other`, which reverses them.
  void MoveAllTo(InterlockedStackBase &other);
  /// Makes this head hold the chain of `from` and empties `from`, with plain stores: neither
  /// stack may be used by another thread meanwhile.
  void TakeHeadFrom(InterlockedStackBase &from);
  /// True when no entry is linked.
  bool IsEmpty() const;

private:
  alignas(16) unsigned char _head[16]; ///< SLIST_HEADER (win32) or an atomic top pointer
};

/// An owning stack of entries of type Entry (derived from InterlockedLink, made with new).
template <class Entry>
class InterlockedStack : public InterlockedStackBase
{
public:
  InterlockedStack() = default;
  /// Deletes every entry left.
  ~InterlockedStack() { DeleteAll(); }

  /// Pushes `entry` on top; the stack owns it from then on.
  void Push(Entry *entry) { InterlockedStackBase::Push(entry); }
  /// Detaches the chain and returns its top entry (the caller owns the chain), or null.
  Entry *PopAll() { return static_cast<Entry *>(InterlockedStackBase::PopAll()); }
  /// Detaches the chain and deletes every entry.
  void DeleteAll()
  {
    InterlockedLink *link = InterlockedStackBase::PopAll();
    while (link)
    {
      InterlockedLink *next = link->next;
      delete static_cast<Entry *>(link);
      link = next;
    }
  }
};
