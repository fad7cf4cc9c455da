// CRC-32, MSB first, folding 64 bytes per step by carry-less multiplication (PCLMULQDQ).
//
// The message is a polynomial over GF(2), its first bit the highest coefficient, and the
// register after it is that polynomial times x^32 mod P (the register's start value is xored
// into the first four bytes). Only the remainder mod P matters, so a 128-bit piece A that lies
// n bits before the rest can be replaced by anything congruent to A * x^n: with A = H * x^64 + L,
// that is H * (x^(n+64) mod P) xor L * (x^n mod P), two 64 x 32-bit carry-less products that fit
// in 128 bits again. Four pieces are carried 512 bits ahead at a time, then folded into one,
// which the table method finishes together with the last bytes.
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/crc32Kernels.hpp"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// The 32-bit Windows stack is only 4-byte aligned: realign it where SSE values may be spilled.
#if defined(__i386__)
#define CRC32_CARRYLESS __attribute__((target("pclmul,ssse3"), force_align_arg_pointer))
#else
#define CRC32_CARRYLESS __attribute__((target("pclmul,ssse3")))
#endif

namespace
{
/// x^n mod P as a 32-bit polynomial (bit i: the coefficient of x^i).
constexpr uint64_t PowerModP(int n)
{
  uint32_t r = 1;
  for (int i = 0; i < n; ++i) r = (r & 0x80000000) ? (r << 1) ^ CCrc32::Polynomial : r << 1;
  return r;
}

/// Bytes per folded piece, and pieces carried at once.
constexpr size_t Piece = 16;
constexpr size_t Pieces = 4;

/// Loads 16 message bytes as a polynomial: the first byte becomes the top byte.
CRC32_CARRYLESS inline __m128i LoadPiece(const uint8_t *p)
{
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), reverse);
}

/// `a` carried ahead by the distance whose constants `k` holds (high: x^(n+64), low: x^n mod P).
CRC32_CARRYLESS inline __m128i Fold(__m128i a, __m128i k)
{
  return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}
} // namespace

bool Crc32Kernels::HasCarrylessMultiply()
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

CRC32_CARRYLESS uint32_t Crc32Kernels::AdvanceCarryless(uint32_t crc, const uint8_t *p, size_t count)
{
  if (count < Piece * Pieces) return AdvanceTable(crc, p, count);
  const __m128i ahead512 = _mm_set_epi64x(PowerModP(512 + 64), PowerModP(512));
  const __m128i ahead128 = _mm_set_epi64x(PowerModP(128 + 64), PowerModP(128));

  __m128i x[Pieces];
  for (size_t i = 0; i < Pieces; ++i) x[i] = LoadPiece(p + i * Piece);
  x[0] = _mm_xor_si128(x[0], _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
  p += Piece * Pieces;
  count -= Piece * Pieces;
  for (; count >= Piece * Pieces; count -= Piece * Pieces, p += Piece * Pieces)
    for (size_t i = 0; i < Pieces; ++i) x[i] = _mm_xor_si128(Fold(x[i], ahead512), LoadPiece(p + i * Piece));

  __m128i folded = x[0];
  for (size_t i = 1; i < Pieces; ++i) folded = _mm_xor_si128(Fold(folded, ahead128), x[i]);
  for (; count >= Piece; count -= Piece, p += Piece) folded = _mm_xor_si128(Fold(folded, ahead128), LoadPiece(p));

  // The folded piece as 16 message bytes, first byte first; its register starts at 0 because
  // the start value is already in it.
  alignas(16) uint8_t bytes[Piece];
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  _mm_store_si128(reinterpret_cast<__m128i *>(bytes), _mm_shuffle_epi8(folded, reverse));
  return AdvanceTable(AdvanceTable(0, bytes, Piece), p, count);
}

#else

bool Crc32Kernels::HasCarrylessMultiply()
{
  return false;
}

uint32_t Crc32Kernels::AdvanceCarryless(uint32_t crc, const uint8_t *p, size_t count)
{
  return AdvanceTable(crc, p, count);
}

#endif
