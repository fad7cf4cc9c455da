// CRC-32, MSB first, sixteen bytes per step through table slices (slicing-by-16).
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/crc32Kernels.hpp"

namespace
{
constexpr int SliceCount = 16;

/// slice[0] is the classic byte table (the register's top byte xor the input byte -> what to
/// xor in); slice[k][b] is slice[k-1][b] carried over one more byte, so sixteen independent
/// lookups replace sixteen dependent ones.
struct SliceTables
{
  uint32_t slice[SliceCount][256];
};

constexpr SliceTables MakeTables()
{
  SliceTables tables{};
  for (uint32_t i = 0; i < 256; ++i)
  {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000) ? (r << 1) ^ CCrc32::Polynomial : r << 1;
    tables.slice[0][i] = r;
  }
  for (int k = 1; k < SliceCount; ++k)
    for (uint32_t i = 0; i < 256; ++i)
    {
      uint32_t previous = tables.slice[k - 1][i];
      tables.slice[k][i] = (previous << 8) ^ tables.slice[0][previous >> 24];
    }
  return tables;
}

/// Built at compile time.
const SliceTables Tables = MakeTables();

/// Four bytes as a big-endian word: the first byte meets the register's top byte.
inline uint32_t Word(const uint8_t *p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
} // namespace

uint32_t Crc32Kernels::AdvanceTable(uint32_t crc, const uint8_t *p, size_t count)
{
  const auto &t = Tables.slice;
  for (; count >= SliceCount; count -= SliceCount, p += SliceCount)
  {
    // The register meets the first word; byte j of the step lies 15 - j bytes before the
    // step's end, so it goes through table 15 - j.
    uint32_t a = crc ^ Word(p), b = Word(p + 4), c = Word(p + 8), d = Word(p + 12);
    crc = t[15][a >> 24] ^ t[14][(a >> 16) & 0xFF] ^ t[13][(a >> 8) & 0xFF] ^ t[12][a & 0xFF] ^
          t[11][b >> 24] ^ t[10][(b >> 16) & 0xFF] ^ t[9][(b >> 8) & 0xFF] ^ t[8][b & 0xFF] ^
          t[7][c >> 24] ^ t[6][(c >> 16) & 0xFF] ^ t[5][(c >> 8) & 0xFF] ^ t[4][c & 0xFF] ^
          t[3][d >> 24] ^ t[2][(d >> 16) & 0xFF] ^ t[1][(d >> 8) & 0xFF] ^ t[0][d & 0xFF];
  }
  for (; count > 0; --count, ++p) crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p];
  return crc;
}
