// CompactBuf: the shared, reference-counted character block behind RString and RStringW.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

/// One heap block: a reference count, the element count `size`, then `size` elements.
/// A new block has count 0; the first holder raises it to 1. The count changes only by atomic
/// increment and decrement, so holders on several threads may share a block. Blocks come from
/// the global array new and are freed only by Release; `delete` on a block reports and frees
/// nothing.
template <class T>
class CompactBuf
{
public:
  /// A new block of `size` elements, count 0, contents unset. Out of memory throws as new does.
  static CompactBuf *Create(int size)
  {
    if (size < 0 || static_cast<size_t>(size) > (static_cast<size_t>(-1) - sizeof(CompactBuf)) / sizeof(T))
      throw std::bad_array_new_length();
    char *mem = new char[sizeof(CompactBuf) + static_cast<size_t>(size) * sizeof(T)];
    return new (mem) CompactBuf(size);
  }
  /// A new block, count 0, holding a copy of `size` elements of `data`.
  static CompactBuf *CreateCopy(const T *data, int size)
  {
    CompactBuf *block = Create(size);
    if (size > 0) std::memcpy(block->Data(), data, static_cast<size_t>(size) * sizeof(T));
    return block;
  }

  /// Adds a holder; returns the new count.
  int AddRef() { return ++_count; }
  /// Drops a holder; frees the block when the count reaches 0. Returns the new count.
  int Release()
  {
    int left = --_count;
    if (left == 0)
    {
      this->~CompactBuf();
      delete[] reinterpret_cast<char *>(this);
    }
    return left;
  }
  /// Current number of holders.
  int GetRefCount() const { return _count.load(); }
  /// Number of elements in the block (terminator and spare elements included).
  int Size() const { return _size; }
  /// The elements, which follow the two counts.
  T *Data() { return reinterpret_cast<T *>(this + 1); }
  const T *Data() const { return reinterpret_cast<const T *>(this + 1); }

  /// Never frees: blocks go only through Release. Reports the misuse through the frame.
  static void operator delete(void *block);

private:
  explicit CompactBuf(int size) : _count(0), _size(size) {}

  std::atomic<int> _count; ///< holders; atomic increment and decrement only
  int _size;               ///< elements in the block
};

static_assert(sizeof(std::atomic<int>) == 4, "the block's count is a 32-bit value");
static_assert(sizeof(CompactBuf<char>) == 8, "two 32-bit fields precede the text");

extern template class CompactBuf<char>;
extern template class CompactBuf<wchar_t>;
