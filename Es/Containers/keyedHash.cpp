// SipHash-2-4 (Aumasson and Bernstein, 2012) and the process key.
#include "Es/Containers/keyedHash.hpp"

#include <chrono>
#include <cstring>

#include "Es/Framework/osRandom.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
// Shifting a 64-bit value by 64 is undefined, so `bits` must lie in 1 to 63; the calls here use
// 13, 16, 17, 21, 29 and 32.
inline uint64_t Rotate(uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

/// The four words of SipHash's state.
struct SipState
{
  uint64_t v0, v1, v2, v3;

  explicit SipState(const HashKey &key)
    : v0(key.k0 ^ 0x736f6d6570736575ull), v1(key.k1 ^ 0x646f72616e646f6dull), v2(key.k0 ^ 0x6c7967656e657261ull),
      v3(key.k1 ^ 0x7465646279746573ull)
  {
  }
  // One SipHash round. The order of the adds, rotates and xors is fixed by SipHash, and changing
  // any step changes every hash.
  void Round()
  {
    v0 += v1, v1 = Rotate(v1, 13), v1 ^= v0, v0 = Rotate(v0, 32);
    v2 += v3, v3 = Rotate(v3, 16), v3 ^= v2;
    v0 += v3, v3 = Rotate(v3, 21), v3 ^= v0;
    v2 += v1, v1 = Rotate(v1, 17), v1 ^= v2, v2 = Rotate(v2, 32);
  }
  /// Two rounds over one message word.
  void Compress(uint64_t m)
  {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

/// `count` (at most 8) bytes as a little-endian word, folded when asked.
inline uint64_t Word(const unsigned char *bytes, size_t count, bool foldCase)
{
  // Byte i lands in bits 8i to 8i+7, so the word reads little-endian on any host byte order; "ab"
  // gives 0x6261.
  uint64_t m = 0;
  for (size_t i = 0; i < count; ++i)
  {
    unsigned char b = foldCase ? static_cast<unsigned char>(AsciiToLower(static_cast<char>(bytes[i]))) : bytes[i];
    m |= static_cast<uint64_t>(b) << (8 * i);
  }
  return m;
}

HashKey DrawKey()
{
  HashKey key;
  // A key from the generator is used as drawn. Only a failed draw falls through to the fallback.
  if (OsRandomBytes(&key, sizeof(key))) return key;
  // No generator: the clock and where this process's code and stack lie still differ per run.
  uint64_t ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  key.k0 = ticks ^ reinterpret_cast<uintptr_t>(&key);
  key.k1 = Rotate(ticks, 29) ^ reinterpret_cast<uintptr_t>(&DrawKey);
  return key;
}

// The two 32-bit halves are xored together, so both halves of the 64-bit hash reach the bucket
// index.
inline unsigned Fold(uint64_t h) { return static_cast<unsigned>(h ^ h >> 32); }
} // namespace

uint64_t SipHash24(const HashKey &key, const void *data, size_t size, bool foldCase)
{
  SipState s(key);
  const auto *bytes = static_cast<const unsigned char *>(data);
  // `whole` is `size` rounded down to a multiple of 8. For 13 bytes it is 8: one full word, then a
  // 5-byte tail.
  size_t whole = size & ~static_cast<size_t>(7);
  for (size_t i = 0; i < whole; i += 8) s.Compress(Word(bytes + i, 8, foldCase));
  // The last word holds the 0 to 7 tail bytes and, in its top byte, the low 8 bits of the length.
  // For 13 bytes that is 0x0D << 56; for exactly 8 bytes the word is just 8 << 56.
  s.Compress(Word(bytes + whole, size - whole, foldCase) | static_cast<uint64_t>(size & 0xFF) << 56);
  // Finalisation: v2 is marked, then four rounds mix all four words before they are xored into the
  // result.
  s.v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

const HashKey &ProcessHashKey()
{
  // This local static is initialised once, and C++11 makes that safe across threads. Every hash in
  // the process therefore uses one key, which map bucket indices depend on.
  static const HashKey key = DrawKey();
  return key;
}

unsigned KeyedHash(const void *data, size_t size) { return Fold(SipHash24(ProcessHashKey(), data, size)); }

unsigned KeyedStringHash(const char *text) { return KeyedHash(text, std::strlen(text)); }

// Case is folded byte by byte inside SipHash24, so no lowered copy of the text is made.
unsigned KeyedStringHashNoCase(const char *text)
{
  return Fold(SipHash24(ProcessHashKey(), text, std::strlen(text), true));
}
