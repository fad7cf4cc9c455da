// Tests of FastAlloc: chunk geometry, chunk lists, give-back, corrupted headers, checks.
#include "Es/Memory/fastAlloc.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/recordingFrame.hpp"

namespace
{
/// The chunk of a handed-out item (word 0 in front of the caller's bytes).
FastAllocChunk *ChunkOfItem(void *mem)
{
  // Each item is ItemOverhead bytes longer than the caller sees; the pointer to its chunk fills
  // those bytes in front.
  return *reinterpret_cast<FastAllocChunk **>(static_cast<char *>(mem) - FastAlloc::ItemOverhead);
}

std::vector<void *> AllocateItems(FastAlloc &a, int n)
{
  std::vector<void *> items;
  for (int i = 0; i < n; ++i) items.push_back(a.Allocate());
  return items;
}

/// A FastAlloc whose chunk source is exhausted.
class NoChunkAlloc : public FastAlloc
{
public:
  NoChunkAlloc() : FastAlloc(12, "nochunk") {}

protected:
  // A NewChunk that always answers null makes every Allocate that needs a chunk fail.
  FastAllocChunk *NewChunk() override { return nullptr; }
};
} // namespace

TEST(FastAllocTest, ChunkGeometryWith32BitPointers)
{
  // The expected numbers assume four-byte pointers: a one-word item overhead and a 24-byte chunk
  // header.
  if (sizeof(void *) != 4) GTEST_SKIP() << "the chunk numbers are those of the 32-bit build";
  struct
  {
    int size, headerExtra, pageSize;
    int itemSize, itemsPerChunk, chunkSize;
  } cases[] = {
    {12, 0, 0, 16, 254, 4096},       // 4072 / 16
    {1000, 0, 0, 1004, 4, 4096},     // 80 bytes unused, within a twentieth
    {2500, 0, 0, 2504, 13, 32768},   // doubles three times; 216 bytes unused
    {33, 0, 0, 40, 101, 4096},       // 37 rounds to 40 (alignment 4)
    {36, 0, 0, 40, 101, 4096},       // 40 is a multiple of 8 (alignment 8)
    {0, 0, 0, 8, 509, 4096},         // at least two words
    {12, 12, 0, 16, 253, 4096},      // FastCAlloc's reserved bytes
    {100, 0, 512, 104, 4, 512},      // a given page size never doubles
  };
  // Worked example, size 2500: the item is 2504 bytes; a 4096 chunk holds one and wastes too much,
  // so the size doubles to 8192 (3 items, 680 unused) and 16384 (6 items, 1360 unused), which
  // still waste more than a twentieth, and stops at 32768, which holds 13 items and leaves 32768 -
  // 13 * 2504 = 216 bytes unused.
  for (const auto &c : cases)
  {
    // The arguments are item size, name, extra header bytes and page size; a page size of 0 lets
    // the allocator choose.
    FastAlloc a(c.size, "geometry", c.headerExtra, c.pageSize);
    std::string name = "size " + std::to_string(c.size) + " page " + std::to_string(c.pageSize);
    EXPECT_EQ(24, FastAlloc::ChunkHeaderSize);
    EXPECT_EQ(c.itemSize, a.ItemSize()) << name;
    // For size 12: (4096 - 24) / 16 = 254 items; with 12 extra header bytes, (4096 - 24 - 12) / 16
    // = 253.
    EXPECT_EQ(c.itemsPerChunk, a.ItemsPerChunk()) << name;
    EXPECT_EQ(c.chunkSize, a.ChunkSize()) << name;
  }
}

TEST(FastAllocTest, DefaultChunksWasteAtMostATwentieth)
{
  for (int size : {0, 1, 12, 33, 100, 1000, 2500, 4000, 9000})
  {
    FastAlloc a(size);
    // The unused bytes include the chunk header, so the twentieth rule counts the header as waste.
    int unused = a.ChunkSize() - a.ItemsPerChunk() * a.ItemSize();
    EXPECT_GE(a.ItemSize(), size + FastAlloc::ItemOverhead) << size;
    EXPECT_EQ(0, a.ItemSize() % static_cast<int>(sizeof(void *))) << size;
    EXPECT_GE(a.ItemsPerChunk(), 1) << size;
    // The waste limit: unused bytes times 20 must not exceed the chunk size.
    EXPECT_LE(unused * 20, a.ChunkSize()) << size;
  }
}

TEST(FastAllocTest, ItemsComeFromOneChunkInAddressOrder)
{
  FastAlloc a(12, "order");
  std::vector<void *> items = AllocateItems(a, a.ItemsPerChunk());
  for (size_t i = 1; i < items.size(); ++i)
    EXPECT_EQ(static_cast<char *>(items[i - 1]) + a.ItemSize(), items[i]) << i;
  for (void *p : items) EXPECT_EQ(ChunkOfItem(items[0]), ChunkOfItem(p));
  EXPECT_EQ(1, a.FullChunks());
  EXPECT_EQ(0, a.PartialChunks());
  // RefCount is one for the allocator itself plus one for each item out.
  EXPECT_EQ(1 + a.ItemsPerChunk(), a.RefCount());
  for (void *p : items) a.Deallocate(p);
}

TEST(FastAllocTest, ChunkListsFollowTheItems)
{
  FastAlloc a(12, "lists");
  void *one = a.Allocate();
  EXPECT_EQ(1, a.PartialChunks());
  a.Deallocate(one);
  // With no item left, the allocator keeps its one chunk as a free chunk instead of releasing it,
  // so Allocated still counts it.
  EXPECT_EQ(1, a.FreeChunks()) << "a single unused chunk is kept";
  EXPECT_EQ(static_cast<size_t>(a.ChunkSize()), a.Allocated());

  // One item more than a chunk holds fills the first chunk and starts a second.
  std::vector<void *> items = AllocateItems(a, a.ItemsPerChunk() + 1);
  EXPECT_EQ(1, a.FullChunks());
  EXPECT_EQ(1, a.PartialChunks());
  EXPECT_EQ(2u * a.ChunkSize(), a.Allocated());
  for (void *p : items) a.Deallocate(p);
  // Once both chunks are unused, only one of them is kept.
  EXPECT_EQ(1, a.FreeChunks() + a.PartialChunks() + a.FullChunks()) << "unused chunks go while another can serve";
  EXPECT_EQ(1, a.RefCount());
}

TEST(FastAllocTest, KeepFreeChunksKeepsUnusedChunks)
{
  FastAlloc a(12, "keep");
  // With KeepFreeChunks set, both unused chunks stay on the free list.
  a.SetKeepFreeChunks(true);
  std::vector<void *> items = AllocateItems(a, a.ItemsPerChunk() + 1);
  for (void *p : items) a.Deallocate(p);
  EXPECT_EQ(2, a.FreeChunks());
}

TEST(FastAllocTest, RequestedAndAllocatedBytes)
{
  FastAlloc a(12, "bytes");
  std::vector<void *> items = AllocateItems(a, 3);
  // Requested counts the caller's bytes per reference: with 32-bit pointers (16 - 4) * 4 = 48 for
  // three items and the allocator.
  EXPECT_EQ(static_cast<size_t>(a.ItemSize() - FastAlloc::ItemOverhead) * 4, a.Requested()) << "3 items and the allocator";
  EXPECT_EQ(static_cast<size_t>(a.ChunkSize()), a.Allocated());
  for (void *p : items) a.Deallocate(p);
}

TEST(FastAllocTest, NoChunkGivesNullAndKeepsTheCount)
{
  NoChunkAlloc a;
  // A failed Allocate answers null and takes no reference for the missing item.
  EXPECT_EQ(nullptr, a.Allocate());
  EXPECT_EQ(1, a.RefCount());
}

TEST(FastAllocTest, DestroyedWithItemsOutFreesChunksWithTheLastItem)
{
  RecordingFrame frame;
  FastAlloc *a = new FastAlloc(20, "early");
  void *p = a->Allocate();
  void *q = a->Allocate();
  delete a;
  // Deleting the allocator with items out reports once, naming it.
  EXPECT_EQ(std::vector<std::string>{"FastAlloc early not free when destructed."}, frame.Texts());

  // The chunks stay valid; giving the items back through their allocator frees them (the leak
  // checker of the native build sees that nothing stays).
  FastAlloc *owner = FastAlloc::AllocatorOf(p);
  ASSERT_NE(nullptr, owner);
  // The two items keep their chunk's allocator data alive; only the deleted allocator's own
  // reference is gone.
  EXPECT_EQ(2, owner->RefCount()) << "the items; the destroyed allocator's own reference is gone";
  // The item's bytes stay writable after its allocator was deleted.
  std::memset(q, 0x55, 20);
  owner->Deallocate(p);
  FastAlloc::AllocatorOf(q)->Deallocate(q);
  // Freeing the last item raises no second report.
  EXPECT_EQ(1u, frame.Texts().size());
}

TEST(FastAllocTest, DropReferenceRunsOnce)
{
  RecordingFrame frame;
  FastAlloc a(12, "drop");
  a.Allocate();
  // Dropping the reference while an item is out reports once and leaves only the item's reference.
  a.DropReference();
  EXPECT_EQ(std::vector<std::string>{"FastAlloc drop not free when destructed."}, frame.Texts());
  EXPECT_EQ(1, a.RefCount());
  FastAlloc b(12, "free");
  b.DropReference();
  EXPECT_EQ(0, b.RefCount());
  // A second DropReference changes nothing: the count stays 0 and no report is added.
  b.DropReference();
  EXPECT_EQ(0, b.RefCount());
  EXPECT_EQ(1u, frame.Texts().size());
}

TEST(FastAllocTest, CorruptedChunkHeaderIsReportedAndTheItemKept)
{
  RecordingFrame frame;
  FastAlloc a(12, "corrupt");
  void *p = a.Allocate();
  FastAllocChunk *chunk = ChunkOfItem(p);
  // Any nonzero value in null1 marks the chunk header as corrupted, so AllocatorOf refuses the
  // item.
  chunk->null1 = 0x1234;
  EXPECT_EQ(nullptr, FastAlloc::AllocatorOf(p));
  a.Deallocate(p);
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  // A corrupted header gives two entries: a reported error with the source place, then a log line
  // that shows the null1 value in hex.
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("ReportError", entries[0].operation);
  EXPECT_EQ("Es/Memory/fastAlloc(337) : FastAlloc chunk header corrupted.", entries[0].text);
  EXPECT_EQ("LogError", entries[1].operation);
  EXPECT_NE(std::string::npos, entries[1].text.find(", null 1234")) << entries[1].text;
  // The item is not freed, so the allocator still counts it.
  EXPECT_EQ(2, a.RefCount()) << "the item stays handed out";
  // Restoring the header lets the same item be freed normally.
  chunk->null1 = 0;
  a.Deallocate(p);
  EXPECT_EQ(1, a.RefCount());
}

TEST(FastAllocTest, ChunkOfFindsTheAllocatorFromTheAddress)
{
  RecordingFrame frame;
  FastAlloc small(12, "small");
  FastAlloc big(2500, "big");
  void *p = small.Allocate();
  void *q = big.Allocate();
  EXPECT_EQ(&small, FastAlloc::ChunkOf(p, small.ChunkSize()));
  EXPECT_EQ(&big, FastAlloc::ChunkOf(q, big.ChunkSize()));
  EXPECT_TRUE(frame.Texts().empty());

  // Given 4096 for a 32768-byte chunk, ChunkOf still finds the allocator, because the first item
  // lies in the chunk's first page, but it records a failed assertion.
  EXPECT_EQ(&big, FastAlloc::ChunkOf(q, 4096)) << "the first item lies in the chunk's first page";
  EXPECT_EQ(std::vector<std::string>{"Es/Memory/fastAlloc(453) : Assertion failed 'allocator->_chunkSize==pageSize'"},
    frame.Texts());
  small.Deallocate(p);
  big.Deallocate(q);
}

TEST(FastAllocTest, ChecksFindFreeListsLeavingTheChunk)
{
  RecordingFrame frame;
  FastAlloc a(12, "checked");
  void *p = a.Allocate();
  FastAllocChunk *chunk = ChunkOfItem(p);
  EXPECT_TRUE(a.Check());
  // An address three bytes into the next, not yet handed-out item counts as free; the handed-out
  // item does not.
  EXPECT_TRUE(FastAlloc::IsInFreeItem(chunk, static_cast<char *>(p) + a.ItemSize() + 3));
  EXPECT_FALSE(FastAlloc::IsInFreeItem(chunk, p));

  void *saved = chunk->freeList;
  static char outside[64];
  // A free list pointing outside the chunk makes Check fail and write two texts.
  chunk->freeList = outside;
  EXPECT_FALSE(a.Check());
  // The real free list is put back before Deallocate uses the chunk.
  chunk->freeList = saved;
  std::vector<std::string> texts = frame.Texts();
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ(0u, texts[0].find("Bad pointer ")) << texts[0];
  EXPECT_NE(std::string::npos, texts[1].find(" in checked not valid")) << texts[1];
  a.Deallocate(p);
}

#ifndef NDEBUG
TEST(FastAllocTest, DebugBuildFillsItems)
{
  FastAlloc a(20, "fill");
  void *p = a.Allocate();
  // The debug build fills handed-out items with one repeating four-byte pattern and freed items
  // with another.
  const unsigned char allocated[] = {0x8f, 0x7f, 0x8f, 0x7f};
  for (int i = 0; i < 20; i += 4) EXPECT_EQ(0, std::memcmp(allocated, static_cast<char *>(p) + i, 4)) << i;
  // A second item out keeps the chunk from being released, so p's bytes can still be read after
  // Deallocate.
  void *q = a.Allocate(); // keeps the chunk alive
  a.Deallocate(p);
  const unsigned char freed[] = {0x81, 0x7f, 0x81, 0x7f};
  // The free-list words overwrite the first bytes; the rest keeps the pattern.
  EXPECT_EQ(0, std::memcmp(freed, static_cast<char *>(p) + 16, 4));
  a.Deallocate(q);
}
#endif

TEST(FastAllocTest, ManyItemsStayDistinct)
{
  FastAlloc a(24, "many");
  // 5000 items of 24 bytes span many chunks.
  std::vector<void *> items = AllocateItems(a, 5000);
  std::set<void *> distinct(items.begin(), items.end());
  EXPECT_EQ(items.size(), distinct.size());
  // Each item is filled with the low byte of its index, so freeing the even ones must leave the
  // odd ones intact.
  for (size_t i = 0; i < items.size(); ++i) std::memset(items[i], static_cast<int>(i), 24);
  for (size_t i = 0; i < items.size(); i += 2) a.Deallocate(items[i]);
  for (size_t i = 1; i < items.size(); i += 2)
    EXPECT_EQ(static_cast<char>(i), *static_cast<char *>(items[i])) << i;
  for (size_t i = 1; i < items.size(); i += 2) a.Deallocate(items[i]);
  EXPECT_EQ(1, a.RefCount());
  // After everything is freed at most one chunk remains.
  EXPECT_LE(a.FreeChunks() + a.PartialChunks() + a.FullChunks(), 1);
}
