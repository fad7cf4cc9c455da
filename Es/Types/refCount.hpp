// RefCount: objects that count their holders; CountedRef: the counted reference to one.
#pragma once

#include <atomic>

/// Base of shared objects: a count of holders, 0 when constructed, changed only atomically.
/// When the last holder releases it, Dispose runs (by default: delete the object).
/// A copy of an object starts with its own count of 0.
template <int Tag>
class RefCountBaseT
{
public:
  RefCountBaseT() : _count(0) {}
  RefCountBaseT(const RefCountBaseT &) : _count(0) {}
  RefCountBaseT &operator=(const RefCountBaseT &) { return *this; }
  virtual ~RefCountBaseT() = default;

  /// Called when the count drops to 0: deletes the object.
  virtual void Dispose() const { delete this; }
  /// Memory the object holds, in bytes (0.0 by default).
  virtual double MemorySize() const { return 0.0; }

  /// Adds a holder; returns the new count.
  int AddRef() const { return ++_count; }
  /// Drops a holder; when the count reaches 0, Dispose. Returns the new count.
  int Release() const
  {
    int left = --_count;
    if (left == 0) Dispose();
    return left;
  }
  /// Current number of holders.
  int GetRefCount() const { return _count.load(); }

private:
  mutable std::atomic<int> _count; ///< holders; atomic increment and decrement only
};

/// The reference-counted base of the libraries' shared objects.
class RefCount : public RefCountBaseT<1>
{
};

/// A counted reference to an object derived from RefCount (null allowed). Taking the object
/// raises its count; letting go lowers it, which may delete the object.
template <class T>
class CountedRef
{
public:
  constexpr CountedRef() : _ref(nullptr) {}
  /// Holds `object`, raising its count when not null.
  CountedRef(T *object) : _ref(object) { if (_ref) _ref->AddRef(); }
  CountedRef(const CountedRef &src) : _ref(src._ref) { if (_ref) _ref->AddRef(); }
  CountedRef(CountedRef &&src) noexcept : _ref(src._ref) { src._ref = nullptr; }
  /// Takes the new object before letting go of the old one, so self-assignment is safe.
  CountedRef &operator=(T *object)
  {
    if (object) object->AddRef();
    T *old = _ref;
    _ref = object;
    if (old) old->Release();
    return *this;
  }
  CountedRef &operator=(const CountedRef &src) { return *this = src._ref; }
  CountedRef &operator=(CountedRef &&src) noexcept
  {
    if (this != &src)
    {
      T *old = _ref;
      _ref = src._ref;
      src._ref = nullptr;
      if (old) old->Release();
    }
    return *this;
  }
  ~CountedRef() { Reset(); }

  /// Lets go of the held object (when any); the reference becomes null.
  void Reset()
  {
    T *old = _ref;
    _ref = nullptr;
    if (old) old->Release();
  }

  /// The object, or null.
  T *GetRef() const { return _ref; }
  T *operator->() const { return _ref; }
  T &operator*() const { return *_ref; }
  operator T *() const { return _ref; }
  bool IsNull() const { return _ref == nullptr; }
  bool NotNull() const { return _ref != nullptr; }

private:
  T *_ref; ///< the held object, or null
};

/// A counted holder of one untyped target pointer. One global instance with a null target,
/// `TrackLLinksNull`, lives for the program's whole run.
class TrackLLinks : public RefCount
{
public:
  explicit TrackLLinks(void *target) : _target(target) {}
  ~TrackLLinks() override { _target = nullptr; }

  /// The tracked pointer.
  void *GetTarget() const { return _target; }

private:
  void *_target; ///< the tracked pointer, null when none
};

/// The tracker with a null target, made with the library globals.
extern CountedRef<TrackLLinks> TrackLLinksNull;
