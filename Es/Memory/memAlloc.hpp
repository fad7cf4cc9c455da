// MemAllocEmbedded: an array allocation policy that first serves a buffer embedded in its owner.
#pragma once

#include <cstddef>

#include "Es/Framework/appFrame.hpp"
#include "Es/Memory/memFunctions.hpp"

/// Allocation policy with state (see the policy shape in memFunctions.hpp): the first request
/// that fits is served from a buffer owned by the array's owner (a local array, say), whole;
/// other requests, and requests while the buffer is handed out, go to the allocator object.
/// An array over this policy never asks TryResize: it always moves storage. One thread at a
/// time.
class MemAllocEmbedded
{
public:
  /// Smallest growth step of arrays, in items.
  static constexpr int MinGrow = MemAllocD::MinGrow;

  /// A policy that serves `buffer` of `size` bytes (or only the allocator object when `buffer`
  /// is null). The buffer must outlive the policy and be aligned for the items.
  explicit MemAllocEmbedded(void *buffer = nullptr, size_t size = 0) : _buffer(buffer), _size(buffer ? size : 0), _busy(false) {}
  /// A copy does not share the buffer: it serves only the allocator object.
  MemAllocEmbedded(const MemAllocEmbedded &) : _buffer(nullptr), _size(0), _busy(false) {}
  /// Assignment keeps the own buffer.
  MemAllocEmbedded &operator=(const MemAllocEmbedded &) { return *this; }
  /// Reports the assertion "!_busy" when the buffer is still handed out; forgets the buffer.
  ~MemAllocEmbedded()
  {
    if (_busy) FrameReportAssertAt("Es/Memory/memAlloc", 336, "!_busy");
    _buffer = nullptr;
  }

  /// Storage for `n` items: the whole buffer when it holds them and is free (then `n` becomes
  /// the number of items the buffer holds), else the allocator object's. Null for n <= 0 or
  /// when the allocator fails.
  template <class Type>
  Type *Allocate(int &n)
  {
    if (n <= 0) return nullptr;
    if (_buffer && !_busy && static_cast<size_t>(n) <= _size / sizeof(Type))
    {
      _busy = true;
      n = static_cast<int>(_size / sizeof(Type));
      return static_cast<Type *>(_buffer);
    }
    return MemAllocD::Allocate<Type>(n);
  }
  /// Never resizes in place.
  template <class Type>
  bool TryResize(Type *, int)
  {
    return false;
  }
  /// Frees the buffer for the next request, or gives heap storage back; null does nothing.
  template <class Type>
  void Deallocate(Type *mem)
  {
    if (!mem) return;
    if (mem == _buffer)
      _busy = false;
    else
      MemAllocD::Deallocate(mem);
  }

  /// True while the buffer is handed out.
  bool IsBusy() const { return _busy; }

private:
  void *_buffer; ///< buffer owned by the array's owner, or null
  size_t _size;  ///< bytes in the buffer
  bool _busy;    ///< true while the buffer is handed out
};

/// MemAllocEmbedded over a buffer of `Bytes` bytes that the policy carries itself, so an array
/// declared as a local object (`AutoArray<T, MemAllocLocal<1024>> list;`) owns its first
/// storage. Such an array must not be moved by byte copies (it points into itself).
template <size_t Bytes>
class MemAllocLocal : public MemAllocEmbedded
{
public:
  MemAllocLocal() : MemAllocEmbedded(_local, Bytes) {}
  /// A copy gets its own buffer.
  MemAllocLocal(const MemAllocLocal &) : MemAllocLocal() {}
  MemAllocLocal &operator=(const MemAllocLocal &) { return *this; }

private:
  alignas(std::max_align_t) unsigned char _local[Bytes]; ///< the embedded buffer
};
