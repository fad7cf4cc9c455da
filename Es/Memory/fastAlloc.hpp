// FastAlloc: allocator of fixed-size items cut from chunks; FastCAlloc and its usage report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Es/Containers/listBidir.hpp"

class FastAlloc;

/// Fixed fields at the start of every chunk (24 bytes with 32-bit pointers). The chunk's
/// `headerExtra` reserved bytes follow, then the items.
struct FastAllocChunkHeader
{
  int32_t null1;        ///< always 0; anything else marks a corrupted header
  FastAlloc *allocator; ///< the owning allocator
  int32_t used;         ///< items handed out from this chunk
  void *freeList;       ///< first free item, null when none
};

/// A chunk: the fixed fields, then its place in one of the allocator's three lists.
struct FastAllocChunk : FastAllocChunkHeader, TLinkBidir<>
{
};

/// Allocator of items of one size. Items are cut from chunks of `_chunkSize` bytes; each item
/// starts with one pointer-sized word, which holds the item's chunk while the item is handed
/// out (and the next free item while it is free; the second word then holds the chunk). So
/// giving an item back touches only its chunk. Chunks with no item handed out are given back
/// as soon as another chunk can serve. One thread at a time.
///
/// Chunks are placed at multiples of their size when that size is a power of two (always with
/// the default page size), so ChunkOf can find a header from any item address.
class FastAlloc
{
public:
  /// Size of the fixed chunk header.
  static constexpr int ChunkHeaderSize = sizeof(FastAllocChunk);
  /// Size of the back pointer in front of every item.
  static constexpr int ItemOverhead = sizeof(void *);

  /// Items of `size` bytes; `headerExtra` bytes are reserved behind each chunk header. With
  /// `pageSize` <= 0 chunks start at 4096 bytes and double until at most a twentieth of a
  /// chunk is unused; a positive `pageSize` is the chunk size as given.
  explicit FastAlloc(int size, const char *name = "", int headerExtra = 0, int pageSize = 0);
  /// DropReference. When items are still handed out, their chunks pass to a stand-in allocator
  /// that frees them when the last one comes back (see AllocatorOf).
  virtual ~FastAlloc();
  FastAlloc(const FastAlloc &) = delete;
  FastAlloc &operator=(const FastAlloc &) = delete;

  /// One item (its bytes unset, or filled with 0x7f8f7f8f in debug builds); null when no chunk
  /// can be had.
  void *Allocate();
  /// Gives an item back; null does nothing. A corrupted chunk header is reported and the item
  /// is then kept.
  void Deallocate(void *mem);

  /// Gives back every chunk: the free ones, then the partial ones, then the full ones.
  virtual void FreeAllChunks();
  /// Drops the allocator's own reference (the destructor's step): when nothing else is handed
  /// out, frees the chunks; else reports that the allocator is not free. Nothing when the
  /// reference was already dropped.
  virtual void DropReference();

  /// The allocator of the item `mem` in a chunk placed at a multiple of `pageSize`, found from
  /// the address alone; asserts that the header is intact and that the chunk size matches.
  static FastAlloc *ChunkOf(const void *mem, int pageSize);
  /// The allocator of the handed-out item `mem`, or null when its chunk header is corrupted.
  static FastAlloc *AllocatorOf(const void *mem);
  /// True when `mem` lies inside one of the free items of `chunk`.
  static bool IsInFreeItem(const FastAllocChunk *chunk, const void *mem);

  /// Walks the free list of `chunk`; reports "Bad pointer %p on %p" for the first item outside
  /// the chunk's items area and answers false then.
  bool CheckChunk(const FastAllocChunk *chunk) const;
  /// Checks every partial chunk; reports "Chunk %p in %s not valid" for each bad one.
  bool Check() const;
  /// Bytes asked for: (item size - back pointer) x reference count.
  size_t Requested() const;
  /// Bytes held in chunks.
  size_t Allocated() const;

  /// When on, chunks with no item handed out are kept rather than given back.
  void SetKeepFreeChunks(bool keep) { _keepFreeChunks = keep; }

  /// @name Geometry and state, for reports and checks.
  /// @{
  const char *Name() const { return _name; }
  int ItemSize() const { return _itemSize; }
  int ChunkSize() const { return _chunkSize; }
  int ItemsPerChunk() const { return _itemsPerChunk; }
  int HeaderExtra() const { return _headerExtra; }
  int RefCount() const { return _refCount; }
  int PartialChunks() const { return _partial.Size(); }
  int FreeChunks() const { return _free.Size(); }
  int FullChunks() const { return _full.Size(); }
  /// @}

protected:
  /// A new chunk of `_chunkSize` bytes with its link cleared, or null.
  virtual FastAllocChunk *NewChunk();
  /// Unlinks `chunk` from its list and gives it back.
  virtual void DeleteChunk(FastAllocChunk *chunk);

private:
  typedef TListBidirCounted<FastAllocChunk> ChunkList;

  struct OrphanTag {};
  /// The stand-in that takes over the chunks of `owner`, destroyed with items handed out.
  FastAlloc(FastAlloc &owner, OrphanTag);

  bool AddChunk();
  void DeleteFreeChunks();
  void FreeList(ChunkList &list);
  char *FirstItem(const FastAllocChunk *chunk) const;

  ChunkList _partial;    ///< chunks with some items handed out
  ChunkList _free;       ///< chunks with no item handed out
  ChunkList _full;       ///< chunks with no free item
  const char *_name;     ///< names the allocator in reports
  int _headerExtra;      ///< bytes reserved behind each chunk header
  int _itemsOffset;      ///< offset of the first item in a chunk
  int _itemSize;         ///< bytes per item, back pointer included
  int _chunkSize;        ///< bytes per chunk
  int _itemsPerChunk;    ///< items in one chunk
  int _refCount;         ///< 1 for the allocator plus 1 per item handed out
  bool _keepFreeChunks;  ///< keep unused chunks instead of giving them back
  bool _orphan;          ///< a stand-in that deletes itself with its last item
};

/// A FastAlloc that lists itself in FastCAllocRegistry for the usage report; 12 bytes are
/// reserved behind each chunk header.
class FastCAlloc : public FastAlloc
{
public:
  /// Bytes reserved behind each chunk header.
  static constexpr int HeaderExtraSize = 12;

  /// Registers the allocator; with 256 already listed it reports "Out of FastCAlloc slots"
  /// and stays out of the report.
  explicit FastCAlloc(int size, const char *name = "");
  /// Leaves the registry (reports "FastCAlloc not listed?" when it was not in it).
  ~FastCAlloc() override;
};

/// The live FastCAllocs, in order of construction. Constant-initialised.
struct FastCAllocRegistryTable
{
  static constexpr int MaxItems = 256;
  FastCAlloc *items[MaxItems]; ///< listed allocators
  int count;                   ///< number listed
};
extern FastCAllocRegistryTable FastCAllocRegistry;

/// Writes "%10s: requested %d, allocated %d" through FrameLogText for every listed FastCAlloc
/// that holds chunks, largest (reference count x item size) first.
void FastCAllocReport();
