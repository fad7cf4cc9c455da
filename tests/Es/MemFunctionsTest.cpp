// Tests of the allocator object, the MemAllocD policy and the global heap wrappers.
#include "Es/Memory/memFunctions.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Es/Memory/globalHeap.hpp"
#include "testAllocator.hpp"

TEST(MemFunctionsTest, DefaultObjectServesTheRuntimeHeap)
{
  // Before any TestAllocator exists, the current and secondary objects are both the default one.
  EXPECT_EQ(&MemFunctionsDefault, MemFunctionsCurrent);
  EXPECT_EQ(&MemFunctionsDefault, MemFunctionsSecondary);
  MemFunctions &m = MemFunctionsDefault;
  void *p = m.Allocate(100);
  ASSERT_NE(nullptr, p);
  std::memset(p, 1, 100);
  EXPECT_EQ(0u, m.TryResize(p, 200)) << "never resized in place";
  p = m.Reallocate(p, 300);
  ASSERT_NE(nullptr, p);
  // Reallocate keeps the contents: byte 99, set by memset, survives the move to 300 bytes.
  EXPECT_EQ(1, static_cast<char *>(p)[99]);
  m.Deallocate(p);
  // The Ex calls pass the same two extra arguments at each step of the allocate, reallocate and
  // free sequence.
  void *q = m.AllocateEx(10, 1, 2);
  q = m.ReallocateEx(q, 20, 1, 2);
  m.DeallocateEx(q, 1, 2);
  void *page = m.AllocatePage(m.GetPageSize(), 0);
  ASSERT_NE(nullptr, page);
  m.DeallocatePage(page, 0);
  m.Deallocate(nullptr);
}

TEST(MemFunctionsTest, PolicyAsksTheCurrentObject)
{
  // Creating TestAllocator gives MemAllocD an object that records each request in sizes.
  TestAllocator allocator;
  int n = 0;
  EXPECT_EQ(nullptr, MemAllocD::Allocate<int>(n)) << "no call for 0 items";
  // Only with a 32-bit size_t can INT_MAX doubles, about 17 GB, overflow the byte count.
  if (sizeof(size_t) == 4)
  {
    n = INT_MAX;
    EXPECT_EQ(nullptr, MemAllocD::Allocate<double>(n));
    EXPECT_TRUE(allocator.sizes.empty()) << "a byte count beyond size_t is refused without a call";
  }
  n = 10;
  double *d = MemAllocD::Allocate<double>(n);
  ASSERT_NE(nullptr, d);
  // The count stays 10, so MemAllocD returned exactly the number of items asked for.
  EXPECT_EQ(10, n);
  EXPECT_EQ(std::vector<size_t>{10 * sizeof(double)}, allocator.sizes);
  EXPECT_FALSE(MemAllocD::TryResize(d, 20));
  MemAllocD::Deallocate(d);
  MemAllocD::Deallocate<double>(nullptr);
  allocator.fail = true;
  EXPECT_EQ(nullptr, MemAllocD::Allocate<double>(n));
}

TEST(MemFunctionsTest, GlobalHeapWrappers)
{
  char *p = static_cast<char *>(GlobalHeapAlloc(64));
  ASSERT_NE(nullptr, p);
  std::memset(p, 7, 64);
  char *q = static_cast<char *>(GlobalHeapRealloc(p, 32));
  ASSERT_NE(nullptr, q) << "shrinking a fixed block succeeds in place";
  EXPECT_EQ(7, q[31]);
  GlobalHeapFree(q);
  GlobalHeapFree(nullptr);
}
