// CCrc32: table-driven CRC-32, MSB first.
#include "Setup/Setup/Formats/crc32.hpp"

CCrc32::CCrc32()
{
  for (uint32_t i = 0; i < 256; ++i)
  {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000) ? (r << 1) ^ Polynomial : r << 1;
    _table[i] = r;
  }
  Reset();
}

void CCrc32::Update(const void *bytes, size_t count)
{
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  for (size_t i = 0; i < count; ++i) UpdateByte(p[i]);
}

uint32_t CCrc32::Compute(const void *bytes, size_t count) const
{
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  uint32_t r = 0xFFFFFFFF;
  for (size_t i = 0; i < count; ++i) r = (r << 8) ^ _table[(r >> 24) ^ p[i]];
  return ~r;
}
