// Soft links to classes: the class identity, the tracker a class clears, and the locking side.
#pragma once

#include "El/ParamFile/paramClassSource.hpp"
#include "El/ParamFile/paramEntry.hpp"

/// The identity of a class for soft links: enclosing class, name and class source.
struct ParamClassId
{
  ParamClassRef parent;                  ///< enclosing class, locked
  RString name;                          ///< class name
  CountedRef<IParamClassSource> source;  ///< class source, may be null
};

/// Names the identity type a soft-link target answers.
template <class Id, class IdBase>
struct SoftLinkIdTraits
{
  typedef Id IdType;
  typedef IdBase IdBaseType;
};

/// The record through which a soft link reaches its target; the target clears it when it goes.
struct SoftLinkTracker
{
  void *target = nullptr; ///< the linked object, null once it is gone
};

/// Base of objects that soft links can point at: holds the tracker record (not owned) and
/// clears its target when the object is destroyed.
template <class Traits>
class RemoveSoftLinks
{
public:
  RemoveSoftLinks() : _tracker(nullptr) {}
  RemoveSoftLinks(const RemoveSoftLinks &) = delete;
  RemoveSoftLinks &operator=(const RemoveSoftLinks &) = delete;

  /// The identity of the object.
  virtual typename Traits::IdType GetLinkId() const = 0;
  /// Name for messages. Default: the address of this part in lower-case hexadecimal.
  virtual RString GetDebugName() const;
  /// Sets the tracker record (null: none) and makes it point at this object.
  void SetTracker(SoftLinkTracker *tracker)
  {
    _tracker = tracker;
    if (tracker) tracker->target = this;
  }
  SoftLinkTracker *GetTracker() const { return _tracker; }

protected:
  ~RemoveSoftLinks()
  {
    if (_tracker) _tracker->target = nullptr;
  }

private:
  SoftLinkTracker *_tracker; ///< not owned, null when no soft link tracks the object
};

/// The address of `object` in lower-case hexadecimal without a prefix.
RString FormatSoftLinkAddress(const void *object);

template <class Traits>
RString RemoveSoftLinks<Traits>::GetDebugName() const
{
  return FormatSoftLinkAddress(this);
}

/// Locking side of a class: a lock keeps the class body in memory (not unloadable).
class ISoftLinkParamClassTraits
{
public:
  /// The class's identity {parent, name, source}.
  virtual ParamClassId GetLinkId() const = 0;
  /// Lock count up; from 0 the class leaves its file's loaded-class list (OnLock).
  virtual void Lock() const = 0;
  /// Lock count down; at 0 an unloadable class joins its file's loaded-class list (OnUnlock).
  virtual void Unlock() const = 0;
  /// Locks the class, every member class (loading placeholders) and the base chain.
  virtual void LockRecursive() const = 0;
  /// Undoes LockRecursive.
  virtual void UnlockRecursive() const = 0;

protected:
  ~ISoftLinkParamClassTraits() = default;
};
