// Tests of FastCAlloc: the registry of live allocators and the usage report.
#include "Es/Memory/fastAlloc.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/recordingFrame.hpp"

namespace
{
std::vector<FastCAlloc *> Listed()
{
  // The registry is a plain array of `count` entries in registration order.
  return std::vector<FastCAlloc *>(FastCAllocRegistry.items, FastCAllocRegistry.items + FastCAllocRegistry.count);
}
} // namespace

TEST(FastCAllocTest, RegistersAndLeavesInOrder)
{
  // Other allocators in the process may already be listed, so counts are taken relative to
  // `before`.
  int before = FastCAllocRegistry.count;
  {
    FastCAlloc a(8, "a");
    auto b = std::make_unique<FastCAlloc>(8, "b");
    FastCAlloc c(8, "c");
    // Every FastCAlloc reserves HeaderExtraSize extra bytes in each chunk header.
    EXPECT_EQ(FastCAlloc::HeaderExtraSize, a.HeaderExtra());
    ASSERT_EQ(before + 3, FastCAllocRegistry.count);
    // Removing the middle entry shifts the later ones down, keeping their order.
    b.reset();
    std::vector<FastCAlloc *> listed = Listed();
    ASSERT_EQ(static_cast<size_t>(before + 2), listed.size());
    EXPECT_EQ(&a, listed[before]);
    EXPECT_EQ(&c, listed[before + 1]) << "later entries move down";
  }
  EXPECT_EQ(before, FastCAllocRegistry.count);
}

TEST(FastCAllocTest, The257thIsReportedAndLeftOut)
{
  RecordingFrame frame;
  std::vector<std::unique_ptr<FastCAlloc>> live;
  while (FastCAllocRegistry.count < FastCAllocRegistryTable::MaxItems) live.push_back(std::make_unique<FastCAlloc>(4, "filler"));
  ASSERT_TRUE(frame.Texts().empty());
  {
    FastCAlloc extra(4, "extra");
    // The allocator past the limit reports once, stays unlisted, yet still allocates.
    EXPECT_EQ(std::vector<std::string>{"Es/Memory/fastAlloc(634) : Out of FastCAlloc slots"}, frame.Texts());
    EXPECT_EQ(FastCAllocRegistryTable::MaxItems, FastCAllocRegistry.count);
    void *p = extra.Allocate();
    frame.Clear();
    FastCAllocReport();
    // The report walks only the registry, so the unlisted allocator never shows up in it.
    for (const std::string &line : frame.Texts()) EXPECT_EQ(std::string::npos, line.find("extra")) << line;
    extra.Deallocate(p);
    frame.Clear();
  }
  // Destroying an unlisted allocator reports that it was not found in the registry.
  EXPECT_EQ(std::vector<std::string>{"Es/Memory/fastAlloc(672) : FastCAlloc not listed?"}, frame.Texts());
  live.clear();
}

TEST(FastCAllocTest, ReportListsAllocatorsHoldingChunksLargestFirst)
{
  // An allocator that holds no chunk is left out of the report.
  FastCAlloc empty(16, "empty");
  FastCAlloc small(12, "small");
  FastCAlloc large(200, "large");
  FastCAlloc medium(12, "medium");
  std::vector<void *> smallItems, mediumItems;
  for (int i = 0; i < 2; ++i) smallItems.push_back(small.Allocate());
  for (int i = 0; i < 40; ++i) mediumItems.push_back(medium.Allocate());
  void *largeItem = large.Allocate();

  RecordingFrame frame;
  FastCAllocReport();
  // Builds the line the report is expected to write for `a`, from its name and byte counts.
  auto line = [](const FastCAlloc &a) {
    char text[128];
    std::snprintf(text, sizeof(text), "%10s: requested %d, allocated %d", a.Name(), static_cast<int>(a.Requested()),
      static_cast<int>(a.Allocated()));
    return std::string(text);
  };
  // Ordered by reference count x item size: medium 41 x 16, large 2 x 204, small 3 x 16 (32-bit).
  std::vector<std::string> expected = {line(medium), line(large), line(small)};
  if (sizeof(void *) == 4)
  {
    // 41 references of 12 caller bytes each (16-byte items less the 4-byte overhead) give 492
    // requested, in one 4096-byte chunk.
    EXPECT_EQ("    medium: requested 492, allocated 4096", expected[0]);
  }
  EXPECT_EQ(expected, frame.Texts());

  // All items go back so each allocator ends without a report.
  small.Deallocate(smallItems[0]);
  small.Deallocate(smallItems[1]);
  for (void *p : mediumItems) medium.Deallocate(p);
  large.Deallocate(largeItem);
}
