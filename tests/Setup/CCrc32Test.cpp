// CCrc32: the MSB-first CRC-32 of copied files, against published and independently computed
// check values.
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/crc32Kernels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string AllBytes()
{
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}
} // namespace

TEST(CCrc32Test, CheckValues)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    uint32_t expected;
  } cases[] = {
    {"no bytes", "", 0x00000000},
    {"the nine digits (the published check value; zlib's crc32 gives 0xCBF43926)", "123456789", 0xFC891918},
    {"one letter", "a", 0x19939B6B},
    {"a sentence", "The quick brown fox jumps over the lazy dog", 0x459DEE61},
    {"every byte value once", AllBytes(), 0xB6B5EE95},
    {"four zero bytes", std::string(4, '\0'), 0x38FB2284},
    {"four 0xFF bytes", std::string(4, '\xFF'), 0xFFFFFFFF},
  };
  CCrc32 crc;
  for (const Case &c : cases)
  {
    EXPECT_EQ(crc.Compute(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
    crc.Reset();
    crc.Update(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(crc.GetValue(), c.expected) << c.name;
  }
}

TEST(CCrc32Test, BlocksAddUpToTheWhole)
{
  std::string bytes = AllBytes() + "123456789" + AllBytes();
  CCrc32 crc;
  crc.Reset();
  crc.Update(bytes.data(), 100);
  crc.Update(bytes.data() + 100, 0);
  for (size_t i = 100; i < 200; ++i) crc.UpdateByte(static_cast<uint8_t>(bytes[i]));
  crc.Update(bytes.data() + 200, bytes.size() - 200);
  EXPECT_EQ(crc.GetValue(), crc.Compute(bytes.data(), bytes.size()));
}

TEST(CCrc32Test, ComputeLeavesTheRunningValueAlone)
{
  CCrc32 crc;
  crc.Reset();
  crc.Update("1234", 4);
  EXPECT_EQ(crc.Compute("anything else", 13), 0x12F6C20Du);
  crc.Update("56789", 5);
  EXPECT_EQ(crc.GetValue(), 0xFC891918u);
  // Reset starts afresh.
  crc.Reset();
  EXPECT_EQ(crc.GetValue(), 0u);
}

TEST(CCrc32Test, EveryLengthAndAlignmentMatchesTheBitwiseDefinition)
{
  // The table method takes sixteen bytes per step, the folding 64: lengths around both steps
  // and starts at every offset reach the steps, the leftover bytes and both together, through
  // CCrc32 and through each method on its own.
  auto bitwise = [](const uint8_t *p, size_t n) {
    uint32_t r = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i)
    {
      r ^= uint32_t(p[i]) << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000) ? (r << 1) ^ CCrc32::Polynomial : r << 1;
    }
    return ~r;
  };
  std::vector<uint8_t> bytes(700);
  uint32_t seed = 12345;
  for (uint8_t &b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  bool carryless = Crc32Kernels::HasCarrylessMultiply();
  CCrc32 crc;
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t length = 0; length + offset <= bytes.size(); length += (length < 200 ? 1 : 41))
    {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
      const uint8_t *p = bytes.data() + offset;
      uint32_t expected = bitwise(p, length);
      ASSERT_EQ(~Crc32Kernels::AdvanceTable(0xFFFFFFFF, p, length), expected);
      if (carryless)
      {
        ASSERT_EQ(~Crc32Kernels::AdvanceCarryless(0xFFFFFFFF, p, length), expected);
      }
      ASSERT_EQ(crc.Compute(p, length), expected);
      // Split in two at an odd point: the register carries over between the calls.
      crc.Reset();
      crc.Update(p, length / 3);
      crc.Update(p + length / 3, length - length / 3);
      ASSERT_EQ(crc.GetValue(), expected) << "in two";
    }
}
