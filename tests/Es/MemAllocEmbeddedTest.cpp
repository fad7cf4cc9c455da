// Tests of the embedded-buffer array policy.
#include "Es/Memory/memAlloc.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "Es/Containers/array.hpp"
#include "testAllocator.hpp"
#include "tests/support/recordingFrame.hpp"

TEST(MemAllocEmbeddedTest, ArrayTakesTheWholeBufferFirst)
{
  TestAllocator allocator;
  // MemAllocLocal<1024> gives the array an embedded 1024-byte buffer that is used before any call
  // to the allocator object.
  AutoArray<void *, MemAllocLocal<1024>> list;
  const int places = 1024 / static_cast<int>(sizeof(void *)); // 256 in the 32-bit build
  ASSERT_TRUE(list.SetCapacity(places));
  list.Resize(places);
  EXPECT_EQ(places, list.MaxSize());
  const char *self = reinterpret_cast<const char *>(&list);
  const char *data = reinterpret_cast<const char *>(list.Data());
  EXPECT_TRUE(data >= self && data < self + sizeof(list)) << "the items live in the array's own buffer";
  EXPECT_TRUE(allocator.sizes.empty());

  list.Append(nullptr);
  // Growing past the buffer's places sends one request to the allocator object.
  EXPECT_EQ(1u, allocator.sizes.size()) << "growing past the buffer moves to the allocator object";
  list.Clear();
  list.Append(nullptr);
  EXPECT_EQ(1u, allocator.sizes.size()) << "the buffer serves again once given back";
  // After Clear, the next append takes the buffer again and fills all of its places, not just one.
  EXPECT_EQ(places, list.MaxSize()) << "the first growth step takes every place of the buffer";
}

TEST(MemAllocEmbeddedTest, BusyBufferSendsRequestsToTheAllocatorObject)
{
  TestAllocator allocator;
  alignas(void *) unsigned char buffer[1024];
  MemAllocEmbedded policy(buffer, sizeof(buffer));
  int n = 1024 / static_cast<int>(sizeof(void *)); // 256 in the 32-bit build
  // Allocate takes the count by reference; here it stays 256 because the buffer holds exactly that
  // many pointers.
  void **first = policy.Allocate<void *>(n);
  EXPECT_EQ(static_cast<void *>(buffer), static_cast<void *>(first));
  EXPECT_EQ(1024 / static_cast<int>(sizeof(void *)), n);
  EXPECT_TRUE(policy.IsBusy());
  int m = 4;
  // While the buffer is held, even a small request goes to the test allocator, which records 4
  // pointer sizes in bytes.
  void **second = policy.Allocate<void *>(m);
  EXPECT_NE(static_cast<void *>(buffer), static_cast<void *>(second));
  EXPECT_EQ(std::vector<size_t>{4 * sizeof(void *)}, allocator.sizes);
  EXPECT_FALSE(policy.TryResize(first, 8)) << "storage always moves";
  policy.Deallocate(second);
  policy.Deallocate(first);
  EXPECT_FALSE(policy.IsBusy());

  int tooMany = 2000;
  // 2000 pointers exceed the 1024 bytes, so the request skips the free buffer and the count stays
  // at 2000.
  void **big = policy.Allocate<void *>(tooMany);
  EXPECT_NE(static_cast<void *>(buffer), static_cast<void *>(big)) << "a request the buffer cannot hold";
  EXPECT_EQ(2000, tooMany);
  policy.Deallocate(big);
}

TEST(MemAllocEmbeddedTest, DestroyedWhileBusyReportsTheAssertion)
{
  RecordingFrame frame;
  alignas(void *) unsigned char buffer[64];
  {
    MemAllocEmbedded policy(buffer, sizeof(buffer));
    int n = 2;
    // Leaving the block with the buffer still allocated makes the destructor raise the '!_busy'
    // assertion, which the frame captures.
    policy.Allocate<int>(n);
  }
  EXPECT_EQ(std::vector<std::string>{"Es/Memory/memAlloc(336) : Assertion failed '!_busy'"}, frame.Texts());
}

TEST(MemAllocEmbeddedTest, CopyDoesNotShareTheBuffer)
{
  alignas(void *) unsigned char buffer[64];
  MemAllocEmbedded policy(buffer, sizeof(buffer));
  // The copy does not take the original's buffer, so its allocation comes from elsewhere.
  MemAllocEmbedded copy(policy);
  int n = 2;
  int *p = copy.Allocate<int>(n);
  EXPECT_NE(static_cast<void *>(buffer), static_cast<void *>(p));
  copy.Deallocate(p);
}
