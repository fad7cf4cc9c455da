// Tests of ScratchBuffer.
#include "Es/Containers/scratchBuffer.hpp"

#include <gtest/gtest.h>

TEST(ScratchBufferTest, AllocateAndFree)
{
  ScratchBuffer<wchar_t> buffer(10);
  ASSERT_NE(nullptr, buffer.Data());
  EXPECT_EQ(10, buffer.Size());
  // Allocate replaces the buffer with one of the new size, and the pointer it returns is the new
  // Data. After Free, Data is null and Size is 0. Allocate(0) returns null.
  wchar_t *second = buffer.Allocate(20);
  EXPECT_EQ(second, buffer.Data());
  EXPECT_EQ(20, buffer.Size());
  buffer.Free();
  EXPECT_EQ(nullptr, buffer.Data());
  EXPECT_EQ(0, buffer.Size());
  EXPECT_EQ(nullptr, buffer.Allocate(0));
}
