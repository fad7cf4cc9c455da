// AutoArray: the growable array of the libraries, with storage from an allocation policy.
#pragma once

#include <climits>
#include <cstring>
#include <new>

#include "Es/Framework/appFrame.hpp"
#include "Es/Memory/memFunctions.hpp"
#include "Es/Strings/formatText.hpp"

/// @name Range helpers: make, copy and destroy consecutive items in place.
/// @{
/// Default-makes n items (plain data is left unset, class types run their default constructor).
template <class Type>
inline void ConstructItems(Type *items, int n)
{
  for (int i = 0; i < n; ++i) new (static_cast<void *>(items + i)) Type;
}
/// Copy-constructs n items from `src`.
template <class Type>
inline void CopyConstructItems(Type *items, const Type *src, int n)
{
  for (int i = 0; i < n; ++i) new (static_cast<void *>(items + i)) Type(src[i]);
}
/// Runs the destructor of n items.
template <class Type>
inline void DestroyItems(Type *items, int n)
{
  for (int i = 0; i < n; ++i) items[i].~Type();
}
/// @}

/// A growable array: items, count and capacity, storage from `Allocator` (MemAllocD: the
/// allocator object MemFunctionsCurrent; see Es/Memory/memFunctions.hpp for the policy shape).
/// Items are relocated by byte copies, so an item type must stay valid when its bytes move
/// (no pointer into itself). Growing past the capacity to hold `needed` items gives the capacity
/// needed - 1 + max(capacity / 2, Allocator::MinGrow).
/// A negative size, an index out of range, a byte count beyond the size limit and a failed
/// allocation are reported through the frame and leave the array as it was.
/// No lock: one thread at a time, or the owner locks.
template <class Type, class Allocator = MemAllocD>
class AutoArray
{
public:
  /// Most items an array may hold: the storage stays below 2 GB, the most a 32-bit process gets.
  static constexpr int MaxItems = static_cast<int>(INT_MAX / sizeof(Type));

  /// Empty: no storage.
  AutoArray() : _data(nullptr), _n(0), _alloc(), _maxN(0) {}
  /// An empty array followed by Copy of the other array's items.
  AutoArray(const AutoArray &src) : _data(nullptr), _n(0), _alloc(), _maxN(0) { Copy(src._data, src._n); }
  AutoArray &operator=(const AutoArray &src)
  {
    if (this != &src) Copy(src._data, src._n);
    return *this;
  }
  ~AutoArray() { Clear(); }

  /// Number of items.
  int Size() const { return _n; }
  /// Number of item places in the storage.
  int MaxSize() const { return _maxN; }
  /// The item at i (not checked).
  Type &operator[](int i) { return _data[i]; }
  const Type &operator[](int i) const { return _data[i]; }
  /// The items (null while no storage is held).
  Type *Data() { return _data; }
  const Type *Data() const { return _data; }
  Type *begin() { return _data; }
  Type *end() { return _data + _n; }
  const Type *begin() const { return _data; }
  const Type *end() const { return _data + _n; }

  /// Sets the count to n: grows the storage by the growth rule when needed, default-makes new
  /// items, destroys cut ones. False (reported, unchanged) for n < 0 or when storage fails.
  bool Resize(int n);
  /// Sets the capacity to n (items beyond n are destroyed first). Asks the allocator to resize
  /// in place, else moves the items into new storage. False (reported, unchanged) when n is
  /// negative or too large or no storage can be had.
  bool SetCapacity(int n);
  /// SetCapacity(max) when the capacity lies outside [min, max]; else nothing.
  bool EnsureCapacity(int min, int max)
  {
    if (_maxN < min || _maxN > max) return SetCapacity(max);
    return true;
  }
  /// Appends a copy of `item` (which may be an item of this array); grows when full.
  /// Returns the new item's index, or -1 when the array could not grow.
  int Append(const Type &item);
  /// Copy-constructs `item` at the end without checking the capacity.
  void AppendFast(const Type &item)
  {
    new (static_cast<void *>(_data + _n)) Type(item);
    ++_n;
  }
  /// Appends one default-made item; returns its index, or -1 when the array could not grow.
  int AppendDefault() { return Resize(_n + 1) ? _n - 1 : -1; }
  /// Destroys n items from `index` and moves the tail down. An index or count out of range
  /// (negative included) is reported and changes nothing.
  void RemoveRange(int index, int n);
  /// Destroys all items and gives the storage back.
  void Clear()
  {
    Resize(0);
    _alloc.Deallocate(_data);
    _data = nullptr;
    _maxN = 0;
  }
  /// Makes the array an n-item copy of `src` (assigning over existing items). False (reported,
  /// unchanged) when n is negative or no storage can be had.
  bool Copy(const Type *src, int n);

private:
  /// Capacity the growth rule gives for `needed` items, kept within MaxItems when possible.
  int GrowTo(int needed) const
  {
    long long step = _maxN >> 1;
    if (step < Allocator::MinGrow) step = Allocator::MinGrow;
    long long grown = needed - 1 + step;
    if (grown > MaxItems) grown = needed > MaxItems ? needed : MaxItems;
    return static_cast<int>(grown);
  }
  void ReportNegative() const
  {
    FrameReportErrorAt("Es/Containers/array", 784, "Error: can't resize AutoArray to negative size!");
  }

  Type *_data;         ///< first item, null exactly when _maxN is 0
  int _n;              ///< live items
  Allocator _alloc;    ///< allocation policy (state only for embedded buffers)
  int _maxN;           ///< item places in the storage
};

template <class Type, class Allocator>
bool AutoArray<Type, Allocator>::Resize(int n)
{
  if (n < 0)
  {
    ReportNegative();
    return false;
  }
  if (n > _maxN && !EnsureCapacity(n, GrowTo(n))) return false;
  if (n > _n)
    ConstructItems(_data + _n, n - _n);
  else if (n < _n)
    DestroyItems(_data + n, _n - n);
  _n = n;
  return true;
}

template <class Type, class Allocator>
bool AutoArray<Type, Allocator>::SetCapacity(int n)
{
  if (n == _maxN) return true;
  if (n < 0)
  {
    ReportNegative();
    return false;
  }
  if (n > MaxItems)
  {
    FrameError(FormatText("AutoArray of %d items of %d bytes exceeds the size limit of %d bytes", n,
                          static_cast<int>(sizeof(Type)), INT_MAX));
    return false;
  }
  if (n < _n) Resize(n);
  if (_data && n > 0 && _alloc.TryResize(_data, n))
  {
    _maxN = n;
    return true;
  }
  int places = n;
  Type *storage = _alloc.template Allocate<Type>(places);
  if (!storage && n > 0)
  {
    if (n < _maxN) return true; // a shrink that cannot move keeps the larger storage
    FrameError(FormatText("AutoArray out of memory for %d items of %d bytes", n, static_cast<int>(sizeof(Type))));
    return false;
  }
  if (_n > 0) std::memcpy(static_cast<void *>(storage), static_cast<const void *>(_data), sizeof(Type) * _n);
  _alloc.Deallocate(_data);
  _data = storage;
  _maxN = storage ? places : 0;
  return true;
}

template <class Type, class Allocator>
int AutoArray<Type, Allocator>::Append(const Type &item)
{
  if (_n >= _maxN)
  {
    if (&item >= _data && &item < _data + _n)
    {
      Type copy(item); // the item would move with the storage
      return Append(copy);
    }
    if (!EnsureCapacity(_n + 1, GrowTo(_n + 1))) return -1;
  }
  AppendFast(item);
  return _n - 1;
}

template <class Type, class Allocator>
void AutoArray<Type, Allocator>::RemoveRange(int index, int n)
{
  if (index < 0 || n < 0 || index > _n || n > _n - index)
  {
    FrameReportErrorAt("Es/Containers/array", 871, "Array index out of range");
    return;
  }
  DestroyItems(_data + index, n);
  int tail = _n - index - n;
  if (tail > 0) std::memmove(static_cast<void *>(_data + index), static_cast<const void *>(_data + index + n), sizeof(Type) * tail);
  _n -= n;
}

template <class Type, class Allocator>
bool AutoArray<Type, Allocator>::Copy(const Type *src, int n)
{
  if (n < 0)
  {
    ReportNegative();
    return false;
  }
  if (_maxN < n && !SetCapacity(n)) return false;
  int common = n < _n ? n : _n;
  for (int i = 0; i < common; ++i) _data[i] = src[i];
  if (n > _n)
  {
    CopyConstructItems(_data + _n, src + _n, n - _n);
    _n = n;
  }
  else
    Resize(n);
  return true;
}
