// FastAlloc: chunk geometry, item hand-out and give-back, checks; the FastCAlloc registry.
#include "Es/Memory/fastAlloc.hpp"

#include <cstring>
#include <new>

#include "Es/Framework/appFrame.hpp"

namespace
{
/// Chunk size when the caller gives no page size.
constexpr int DefaultChunkSize = 4096;
/// A default chunk may leave at most 1/UnusedDivisor of itself unused.
constexpr int UnusedDivisor = 20;
/// Debug fill of a handed-out item's bytes.
constexpr uint32_t FillAllocated = 0x7f8f7f8f;
/// Debug fill of a given-back item's bytes.
constexpr uint32_t FillFreed = 0x7f817f81;

/// Word `i` of an item: word 0 is the next free item (free) or the chunk (handed out); word 1
/// is the chunk while the item is free.
void *&ItemWord(void *item, int i) { return static_cast<void **>(item)[i]; }

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

/// Chunks of a power-of-two size are placed at a multiple of that size (for ChunkOf).
std::align_val_t ChunkAlignment(int chunkSize)
{
  // Aligned new needs a power-of-two alignment, so other chunk sizes get the default alignment,
  // and ChunkOf cannot find their headers by masking an address.
  return std::align_val_t(IsPowerOfTwo(chunkSize) ? chunkSize : alignof(std::max_align_t));
}

// Only debug builds fill, in whole 4-byte copies: 10 bytes get copies at offsets 0 and 4, and
// bytes 8 and 9 stay as they were.
void Fill([[maybe_unused]] void *mem, [[maybe_unused]] int bytes, [[maybe_unused]] uint32_t pattern)
{
#ifndef NDEBUG
  char *p = static_cast<char *>(mem);
  for (int i = 0; i + 4 <= bytes; i += 4) std::memcpy(p + i, &pattern, 4);
#endif
}
} // namespace

FastAlloc::FastAlloc(int size, const char *name, int headerExtra, int pageSize)
  : _name(name ? name : ""), _headerExtra(headerExtra), _refCount(1), _keepFreeChunks(false), _orphan(false)
{
  int itemSize = size + ItemOverhead;
  // A free item keeps two words, the next free item and the chunk, so no item is smaller than two
  // pointers.
  if (itemSize < 2 * ItemOverhead) itemSize = 2 * ItemOverhead;
  // With 8-byte pointers, size 20 gives 28 bytes; that is not over 32, so alignment 4 is raised to
  // 8 and the item takes 32 bytes.
  int align = itemSize > 32 && itemSize % 8 == 0 ? 8 : 4;
  if (align < ItemOverhead) align = ItemOverhead;
  _itemSize = (itemSize + align - 1) / align * align;

  // Items start behind the header and the reserved bytes, at a word boundary.
  _itemsOffset = (ChunkHeaderSize + _headerExtra + ItemOverhead - 1) / ItemOverhead * ItemOverhead;
  _chunkSize = pageSize > 0 ? pageSize : DefaultChunkSize;
  _itemsPerChunk = (_chunkSize - _itemsOffset) / _itemSize;
  if (pageSize <= 0)
  {
    // Doubles the default chunk until the bytes not covered by items, header included, are at most
    // a twentieth. With 1400-byte items and a 48-byte items offset, 4096 holds 2 items and leaves
    // 1296 unused, and the loop stops at 32768 with 23 items and 568 unused.
    while ((_chunkSize - _itemsPerChunk * _itemSize) * UnusedDivisor > _chunkSize)
    {
      _chunkSize *= 2;
      _itemsPerChunk = (_chunkSize - _itemsOffset) / _itemSize;
    }
  }
}

FastAlloc::FastAlloc(FastAlloc &owner, OrphanTag)
  : _name(owner._name), _headerExtra(owner._headerExtra), _itemsOffset(owner._itemsOffset), _itemSize(owner._itemSize),
    _chunkSize(owner._chunkSize),
    _itemsPerChunk(owner._itemsPerChunk), _refCount(owner._refCount), _keepFreeChunks(owner._keepFreeChunks), _orphan(true)
{
  ChunkList *from[] = {&owner._free, &owner._partial, &owner._full};
  ChunkList *to[] = {&_free, &_partial, &_full};
  for (int i = 0; i < 3; ++i)
  {
    while (FastAllocChunk *chunk = from[i]->First())
    {
      from[i]->Remove(chunk);
      chunk->allocator = this;
      to[i]->Insert(chunk);
    }
  }
  owner._refCount = 0;
}

FastAlloc::~FastAlloc()
{
  DropReference();
  // Items still handed out keep their chunks; a stand-in owns them from now on, so that giving
  // them back (through AllocatorOf) does not touch this destroyed object.
  if (_refCount > 0) new FastAlloc(*this, OrphanTag());
}

char *FastAlloc::FirstItem(const FastAllocChunk *chunk) const
{
  return const_cast<char *>(reinterpret_cast<const char *>(chunk)) + _itemsOffset;
}

FastAllocChunk *FastAlloc::NewChunk()
{
  void *mem = ::operator new(static_cast<size_t>(_chunkSize), ChunkAlignment(_chunkSize), std::nothrow);
  return mem ? new (mem) FastAllocChunk() : nullptr;
}

void FastAlloc::DeleteChunk(FastAllocChunk *chunk)
{
  chunk->Unlink();
  // The block must go back with the same alignment that NewChunk asked for.
  chunk->~FastAllocChunk();
  ::operator delete(static_cast<void *>(chunk), ChunkAlignment(_chunkSize));
}

bool FastAlloc::AddChunk()
{
  FastAllocChunk *chunk = NewChunk();
  if (!chunk) return false;
  // null1 = 0 is what Deallocate, ChunkOf and AllocatorOf test before they accept the header.
  chunk->null1 = 0;
  chunk->used = 0;
  chunk->allocator = this;
  char *item = FirstItem(chunk);
  chunk->freeList = item;
  // Threads every item into the free list in address order; the last one ends the list with null.
  for (int i = 0; i < _itemsPerChunk; ++i, item += _itemSize)
  {
    ItemWord(item, 0) = i + 1 < _itemsPerChunk ? item + _itemSize : nullptr;
    ItemWord(item, 1) = chunk;
  }
  _free.Insert(chunk);
  return true;
}

void *FastAlloc::Allocate()
{
  if (_itemsPerChunk <= 0) return nullptr;
  // The reference is taken before AddChunk can fail and given back on failure, so a failed call
  // leaves no count behind.
  ++_refCount;
  if (_partial.IsEmpty() && _free.IsEmpty() && !AddChunk())
  {
    --_refCount;
    return nullptr;
  }
  // Partial chunks serve first, so free chunks stay untouched and can be given back. A chunk whose
  // free list empties moves to the full list; a free chunk that still has items left moves to the
  // partial list.
  bool fromFree = _partial.IsEmpty();
  FastAllocChunk *chunk = fromFree ? _free.Last() : _partial.Last();
  void *item = chunk->freeList;
  chunk->freeList = ItemWord(item, 0);
  ++chunk->used;
  if (!chunk->freeList)
  {
    (fromFree ? _free : _partial).Remove(chunk);
    _full.Insert(chunk);
  }
  else if (fromFree)
  {
    _free.Remove(chunk);
    _partial.Insert(chunk);
  }
  // Word 0 now holds the chunk, so Deallocate and AllocatorOf find it from the item alone.
  ItemWord(item, 0) = chunk;
  char *mem = static_cast<char *>(item) + ItemOverhead;
  Fill(mem, _itemSize - ItemOverhead, FillAllocated);
  return mem;
}

void FastAlloc::Deallocate(void *mem)
{
  if (!mem) return;
  void *item = static_cast<char *>(mem) - ItemOverhead;
  FastAllocChunk *chunk = static_cast<FastAllocChunk *>(ItemWord(item, 0));
  // With a bad header the item is neither relinked nor uncounted.
  if (chunk->null1 != 0)
  {
    FrameReportErrorAt("Es/Memory/fastAlloc", 337, "FastAlloc chunk header corrupted.");
    FrameLogError("Chunk %x, null %x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(chunk)),
      static_cast<unsigned>(chunk->null1));
    return;
  }
  Fill(mem, _itemSize - ItemOverhead, FillFreed);
  bool wasFull = chunk->freeList == nullptr;
  ItemWord(item, 0) = chunk->freeList;
  ItemWord(item, 1) = chunk;
  chunk->freeList = item;
  --chunk->used;

  if (wasFull)
  {
    _full.Remove(chunk);
    (chunk->used == 0 ? _free : _partial).Insert(chunk);
  }
  else if (chunk->used == 0)
  {
    _partial.Remove(chunk);
    _free.Insert(chunk);
  }
  // All free chunks go once free and partial chunks together number more than one. A lone free
  // chunk is kept for the next Allocate, but two free chunks and no partial one are both given
  // back.
  if (!_keepFreeChunks && _free.Size() > 0 && _free.Size() + _partial.Size() > 1) DeleteFreeChunks();

  if (--_refCount == 0)
  {
    FreeAllChunks();
    if (_orphan) delete this;
  }
}

void FastAlloc::DeleteFreeChunks()
{
  while (FastAllocChunk *chunk = _free.First())
  {
    _free.Remove(chunk);
    DeleteChunk(chunk);
  }
}

void FastAlloc::FreeList(ChunkList &list)
{
  while (FastAllocChunk *chunk = list.First())
  {
    list.Remove(chunk);
    DeleteChunk(chunk);
  }
}

void FastAlloc::FreeAllChunks()
{
  FreeList(_free);
  FreeList(_partial);
  FreeList(_full);
}

void FastAlloc::DropReference()
{
  if (_refCount == 0) return;
  if (--_refCount == 0)
    FreeAllChunks();
  else
    FrameLogText("FastAlloc %s not free when destructed.", _name);
}

FastAlloc *FastAlloc::ChunkOf(const void *mem, int pageSize)
{
  uintptr_t address = reinterpret_cast<uintptr_t>(mem);
  // Needs pageSize to be a power of two: with 4096, address 0x12345678 gives a header at
  // 0x12345000.
  const FastAllocChunk *chunk = reinterpret_cast<const FastAllocChunk *>(address & ~static_cast<uintptr_t>(pageSize - 1));
  if (chunk->null1 != 0)
  {
    FrameReportAssertAt("Es/Memory/fastAlloc", 451, "ch->null1==0");
    return nullptr;
  }
  if (chunk->allocator->_chunkSize != pageSize) FrameReportAssertAt("Es/Memory/fastAlloc", 453, "allocator->_chunkSize==pageSize");
  return chunk->allocator;
}

FastAlloc *FastAlloc::AllocatorOf(const void *mem)
{
  void *item = const_cast<char *>(static_cast<const char *>(mem)) - ItemOverhead;
  const FastAllocChunk *chunk = static_cast<const FastAllocChunk *>(ItemWord(item, 0));
  return chunk->null1 == 0 ? chunk->allocator : nullptr;
}

bool FastAlloc::IsInFreeItem(const FastAllocChunk *chunk, const void *mem)
{
  const char *p = static_cast<const char *>(mem);
  int itemSize = chunk->allocator->_itemSize;
  // Each free item spans itemSize bytes from its start, its first word included.
  for (void *item = chunk->freeList; item; item = ItemWord(item, 0))
  {
    const char *start = static_cast<const char *>(item);
    if (p >= start && p < start + itemSize) return true;
  }
  return false;
}

bool FastAlloc::CheckChunk(const FastAllocChunk *chunk) const
{
  const char *first = reinterpret_cast<const char *>(chunk) + ChunkHeaderSize;
  const char *end = reinterpret_cast<const char *>(chunk) + _chunkSize;
  // Each link is range-checked before its word 0 is read, so the walk stops at the first stray
  // link instead of following it.
  for (void *item = chunk->freeList; item; item = ItemWord(item, 0))
  {
    const char *p = static_cast<const char *>(item);
    if (p < first || p >= end)
    {
      FrameLogText("Bad pointer %p on %p", item, static_cast<const void *>(chunk));
      return false;
    }
  }
  return true;
}

bool FastAlloc::Check() const
{
  bool ok = true;
  // Only partial chunks are walked; checking goes on after a bad one so that each is reported.
  for (FastAllocChunk *chunk = _partial.First(); chunk; chunk = _partial.Next(chunk))
  {
    if (CheckChunk(chunk)) continue;
    FrameLogText("Chunk %p in %s not valid", static_cast<void *>(chunk), _name);
    ok = false;
  }
  return ok;
}

size_t FastAlloc::Requested() const { return static_cast<size_t>(_itemSize - ItemOverhead) * _refCount; }

size_t FastAlloc::Allocated() const
{
  return static_cast<size_t>(_chunkSize) * (_free.Size() + _partial.Size() + _full.Size());
}
