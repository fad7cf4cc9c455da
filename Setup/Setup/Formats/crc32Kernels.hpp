// The two ways CCrc32 adds blocks to its register: table slices, and carry-less multiplication.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Crc32Kernels
{
/// The register after adding `count` bytes to `crc`, sixteen bytes per step through the
/// slice tables. Works everywhere.
uint32_t AdvanceTable(uint32_t crc, const uint8_t *bytes, size_t count);

/// True when this processor multiplies without carries (PCLMULQDQ with SSSE3), so that
/// AdvanceCarryless may be called.
bool HasCarrylessMultiply();

/// The same register as AdvanceTable, folding 64 bytes per step with carry-less
/// multiplication; the last bytes go through the tables. Only when HasCarrylessMultiply.
uint32_t AdvanceCarryless(uint32_t crc, const uint8_t *bytes, size_t count);
} // namespace Crc32Kernels
