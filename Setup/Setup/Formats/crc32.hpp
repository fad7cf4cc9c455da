// CCrc32: the check value of copied files, compared with the CRC list "setup.crc".
#pragma once

#include <cstddef>
#include <cstdint>

/// CRC-32 in its MSB-first form (the CRC-32/BZIP2 parameters): polynomial 0x04C11DB7, input and
/// output not reflected, register starting at 0xFFFFFFFF, result inverted. It is not zlib's
/// crc32: "123456789" gives 0xFC891918, no bytes give 0.
///
/// Blocks are folded 64 bytes per step by carry-less multiplication where the processor has
/// it, else added sixteen bytes per step through table slices (crc32Kernels.hpp); both give
/// the same value.
class CCrc32
{
public:
  /// The generator polynomial, MSB first.
  static constexpr uint32_t Polynomial = 0x04C11DB7;

  /// The register starts as after Reset.
  CCrc32() { Reset(); }

  /// Starts a new computation (register := 0xFFFFFFFF).
  void Reset() { _register = 0xFFFFFFFF; }
  /// Adds `count` bytes.
  void Update(const void *bytes, size_t count) { _register = Advance(_register, bytes, count); }
  /// Adds one byte.
  void UpdateByte(uint8_t byte) { _register = Advance(_register, &byte, 1); }
  /// The check value of the bytes added since the last Reset (the inverted register).
  uint32_t GetValue() const { return ~_register; }
  /// The check value of `count` bytes on their own; the object's register is left alone.
  uint32_t Compute(const void *bytes, size_t count) const { return ~Advance(0xFFFFFFFF, bytes, count); }

private:
  /// The register after adding `count` bytes to `crc`.
  static uint32_t Advance(uint32_t crc, const void *bytes, size_t count);

  uint32_t _register; ///< the running register (not inverted)
};
