// CCrc32: the MSB-first CRC-32 of copied files, against published and independently computed
// check values.
#include "Setup/Setup/Formats/crc32.hpp"

#include <gtest/gtest.h>

#include <string>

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
