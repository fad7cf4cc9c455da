// MapStringToClass: the string-keyed hash set, with its key traits and hash functions.
#pragma once

#include "Es/Containers/array.hpp"
#include "Es/Containers/keyedHash.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "Es/Strings/rString.hpp"

/// Hash of a key: h = h * 33 + byte for every byte (unsigned, 32-bit), starting from `seed`.
/// Fixed and easy to collide: the maps hash with the keyed hash instead.
inline unsigned CalculateStringHash(const char *key, unsigned seed = 0)
{
  unsigned h = seed;
  for (; *key; ++key) h = h * 33 + static_cast<unsigned char>(*key);
  return h;
}
/// The same with 'A' to 'Z' counted as 'a' to 'z'.
inline unsigned CalculateStringHashNoCase(const char *key, unsigned seed = 0)
{
  unsigned h = seed;
  for (; *key; ++key) h = h * 33 + static_cast<unsigned char>(AsciiToLower(*key));
  return h;
}

/// Key traits of MapStringToClass: the key of an item is its GetKey() text (the empty text for a
/// null RString); keys compare exactly, byte by byte as unsigned values. Keys hash under the
/// process's key: names read from a file cannot be chosen to fill one bucket, and bucket order
/// (so the order of ForEachItem) differs from run to run.
template <class T>
struct MapClassTraits
{
  static const char *GetKey(const T &item) { return item.GetKey(); }
  static int CmpKey(const char *a, const char *b) { return StrCompare(a, b); }
  static unsigned CalculateHashValue(const char *key) { return KeyedStringHash(key); }
};
template <>
struct MapClassTraits<RString>
{
  static const char *GetKey(const RString &item) { return item.Data(); }
  static int CmpKey(const char *a, const char *b) { return StrCompare(a, b); }
  static unsigned CalculateHashValue(const char *key) { return KeyedStringHash(key); }
};

/// Case-insensitive key traits: 'A' to 'Z' compare and hash as 'a' to 'z' (folded before hashing).
template <class T>
struct MapClassTraitsNoCase : MapClassTraits<T>
{
  static int CmpKey(const char *a, const char *b) { return AsciiCompareNoCase(a, b); }
  static unsigned CalculateHashValue(const char *key) { return KeyedStringHashNoCase(key); }
};

/// A string-keyed hash set: items lie in buckets (one Container each) chosen by the key's hash
/// modulo the bucket count. The bucket array is made on the first insert and given back when the
/// set becomes empty. A set grows 15 -> 31 -> 63 ... buckets to keep at most FillLimit items per
/// bucket on average; the keyed hash of the traits keeps every bucket near that average whatever
/// names a file holds (an unkeyed one lets chosen names fill one bucket, and each insert and
/// lookup then compares with all of them). Failed lookups answer a pointer to the nil item.
/// No lock: one thread at a time, or the owner locks.
template <class T, class Container = AutoArray<T, MemAllocD>, class Traits = MapClassTraits<T>,
          class Allocator = MemAllocD>
class MapStringToClass
{
public:
  /// How keys are taken, compared and hashed.
  typedef Traits KeyTraits;
  /// Bucket count of a new set.
  static constexpr int DefaultBucketCount = 15;
  /// Average items per bucket above which the set grows.
  static constexpr int FillLimit = 16;

  /// No buckets yet; `bucketCount` of them are made on the first insert.
  constexpr explicit MapStringToClass(int bucketCount = DefaultBucketCount)
    : _buckets(nullptr), _bucketCount(bucketCount), _itemCount(0), _generation(0) {}
  MapStringToClass(const MapStringToClass &) = delete;
  MapStringToClass &operator=(const MapStringToClass &) = delete;
  ~MapStringToClass() { Clear(); }

  /// The stored item whose key equals `key`, or the nil item.
  T *Find(const char *key) const;
  /// Stores a copy of `item`, replacing a stored item of the same key. Returns the bucket index,
  /// or -1 when nothing was stored (bucket count <= 0, or storage failed and was reported).
  int Insert(const T &item);
  /// Insert for an item whose key the caller knows is not in the set: no search before it is
  /// appended to its bucket (growing the set when needed). Same result as Insert.
  int InsertNew(const T &item);
  /// Find; when absent, inserts an RString of `key` and answers the stored item (RString sets).
  T *FindOrInsert(const char *key)
  {
    T *found = Find(key);
    if (!IsNull(found)) return found;
    // Absent, so it is appended without a second search: the last item of its bucket.
    int bucket = InsertNew(RString(key));
    if (bucket < 0) return &_nil;
    Container &items = _buckets[bucket];
    return &items[items.Size() - 1];
  }
  /// Removes the item with `key`; false when there is none. The set's last item takes the bucket
  /// array with it and the bucket count returns to 15.
  bool Erase(const char *key);
  /// Destroys all buckets and items; the bucket count returns to 15 when asked.
  void Clear(bool resetBucketCount = false);
  /// Clear(true), then the bucket count n.
  void Reset(int n)
  {
    Clear(true);
    _bucketCount = n;
  }
  /// Moves every item into n buckets (n > 0). False when the new buckets cannot be had (the
  /// set stays as it was).
  bool Rehash(int n);
  /// Calls function(item, set, context) for every item, buckets in index order, items in bucket
  /// order. When the call changes the bucket array the walk starts again at the first bucket;
  /// when it changes the current bucket's count, at that bucket's first item; when it empties
  /// the set the walk ends. A function that inserts or erases sees items again, never skips one.
  template <class Function>
  void ForEachItem(Function function, void *context = nullptr);
  /// The bucket of `key` among n buckets (n <= 0: among the set's bucket count).
  int HashIndex(const char *key, int n = 0) const
  {
    if (n <= 0) n = _bucketCount;
    return static_cast<int>(Traits::CalculateHashValue(key) % static_cast<unsigned>(n));
  }

  /// The nil item that failed lookups answer.
  static T &Nil() { return _nil; }
  static bool IsNull(const T *item) { return item == &_nil; }
  static bool NotNull(const T *item) { return item != &_nil; }
  /// Number of items.
  int NItems() const { return _itemCount; }
  /// Number of buckets.
  int NTables() const { return _bucketCount; }
  /// True while a bucket array is held.
  bool HasBuckets() const { return _buckets != nullptr; }
  /// Bucket i (needs HasBuckets).
  const Container &GetTable(int i) const { return _buckets[i]; }

private:
  /// A new array of n empty buckets, or null (reported) when it cannot be had.
  static Container *MakeBuckets(int n);
  static void FreeBuckets(Container *buckets, int n);
  /// Appends a copy of `item` to `bucket`, doubling its capacity from 1 when full.
  static bool AppendToBucket(Container &bucket, const T &item);

  static T _nil; ///< answered by failed lookups

  Container *_buckets; ///< bucketCount containers, null while the set is empty
  int _bucketCount;    ///< buckets, made or to be made
  int _itemCount;      ///< items in all buckets
  unsigned _generation; ///< changes whenever the bucket array is made, replaced or freed
};

template <class T, class C, class Tr, class A>
T MapStringToClass<T, C, Tr, A>::_nil;

template <class T, class C, class Tr, class A>
T *MapStringToClass<T, C, Tr, A>::Find(const char *key) const
{
  if (_itemCount <= 0 || !_buckets) return &_nil;
  C &bucket = _buckets[HashIndex(key)];
  for (int i = 0; i < bucket.Size(); ++i)
    if (Tr::CmpKey(Tr::GetKey(bucket[i]), key) == 0) return &bucket[i];
  return &_nil;
}

template <class T, class C, class Tr, class A>
int MapStringToClass<T, C, Tr, A>::Insert(const T &item)
{
  const char *key = Tr::GetKey(item);
  T *found = Find(key);
  if (!IsNull(found))
  {
    if (found != &item) *found = item;
    return HashIndex(key);
  }
  return InsertNew(item);
}

template <class T, class C, class Tr, class A>
int MapStringToClass<T, C, Tr, A>::InsertNew(const T &item)
{
  const char *key = Tr::GetKey(item);
  if (_bucketCount > 0 && _itemCount + 1 > FillLimit * _bucketCount)
  {
    long long grown = _bucketCount;
    do grown = (grown + 1) * 2 - 1;
    while (_itemCount + 1 > FillLimit * grown);
    if (grown > AutoArray<C>::MaxItems || !Rehash(static_cast<int>(grown))) return -1;
  }
  if (!_buckets)
  {
    if (_bucketCount <= 0) return -1;
    _buckets = MakeBuckets(_bucketCount);
    if (!_buckets) return -1;
    ++_generation;
  }
  int index = HashIndex(key);
  if (!AppendToBucket(_buckets[index], item)) return -1;
  ++_itemCount;
  return index;
}

template <class T, class C, class Tr, class A>
bool MapStringToClass<T, C, Tr, A>::Erase(const char *key)
{
  if (_itemCount <= 0 || !_buckets) return false;
  C &bucket = _buckets[HashIndex(key)];
  for (int i = 0; i < bucket.Size(); ++i)
  {
    if (Tr::CmpKey(Tr::GetKey(bucket[i]), key) != 0) continue;
    bucket.RemoveRange(i, 1);
    if (--_itemCount == 0) Clear(true);
    return true;
  }
  return false;
}

template <class T, class C, class Tr, class A>
void MapStringToClass<T, C, Tr, A>::Clear(bool resetBucketCount)
{
  if (_buckets)
  {
    FreeBuckets(_buckets, _bucketCount);
    _buckets = nullptr;
    ++_generation;
  }
  _itemCount = 0;
  if (resetBucketCount) _bucketCount = DefaultBucketCount;
}

template <class T, class C, class Tr, class A>
bool MapStringToClass<T, C, Tr, A>::Rehash(int n)
{
  if (_buckets)
  {
    if (n <= 0) return false;
    C *moved = MakeBuckets(n);
    if (!moved) return false;
    for (int b = 0; b < _bucketCount; ++b)
      for (const T &item : _buckets[b])
        if (!AppendToBucket(moved[HashIndex(Tr::GetKey(item), n)], item))
        {
          FreeBuckets(moved, n);
          return false;
        }
    FreeBuckets(_buckets, _bucketCount);
    _buckets = moved;
    ++_generation;
  }
  _bucketCount = n;
  return true;
}

template <class T, class C, class Tr, class A>
template <class Function>
void MapStringToClass<T, C, Tr, A>::ForEachItem(Function function, void *context)
{
  int b = 0, i = 0;
  while (_buckets && b < _bucketCount)
  {
    if (i >= _buckets[b].Size())
    {
      ++b;
      i = 0;
      continue;
    }
    unsigned generation = _generation;
    int size = _buckets[b].Size();
    function(_buckets[b][i], this, context);
    if (generation != _generation)
      b = 0, i = 0; // a new bucket array (or none: the loop ends)
    else if (_buckets[b].Size() != size)
      i = 0;
    else
      ++i;
  }
}

template <class T, class C, class Tr, class A>
C *MapStringToClass<T, C, Tr, A>::MakeBuckets(int n)
{
  int places = n;
  C *buckets = A::template Allocate<C>(places);
  if (!buckets)
  {
    FrameError(FormatText("MapStringToClass out of memory for %d buckets of %d bytes", n, static_cast<int>(sizeof(C))));
    return nullptr;
  }
  for (int i = 0; i < n; ++i) new (static_cast<void *>(buckets + i)) C();
  return buckets;
}

template <class T, class C, class Tr, class A>
void MapStringToClass<T, C, Tr, A>::FreeBuckets(C *buckets, int n)
{
  DestroyItems(buckets, n);
  A::Deallocate(buckets);
}

template <class T, class C, class Tr, class A>
bool MapStringToClass<T, C, Tr, A>::AppendToBucket(C &bucket, const T &item)
{
  if (bucket.Size() >= bucket.MaxSize())
  {
    int capacity = bucket.MaxSize() > 0 ? bucket.MaxSize() : 1;
    while (capacity < bucket.Size() + 1) capacity *= 2;
    if (!bucket.SetCapacity(capacity)) return false;
  }
  bucket.AppendFast(item);
  return true;
}
