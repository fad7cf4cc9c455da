// CCrc32: chooses the fastest way this processor has to add a block.
#include "Setup/Setup/Formats/crc32.hpp"

#include "Setup/Setup/Formats/crc32Kernels.hpp"

namespace
{
/// Below this many bytes the folding's set-up costs more than it saves.
constexpr size_t CarrylessFrom = 128;
} // namespace

uint32_t CCrc32::Advance(uint32_t crc, const void *bytes, size_t count)
{
  static const bool carryless = Crc32Kernels::HasCarrylessMultiply();
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  if (carryless && count >= CarrylessFrom) return Crc32Kernels::AdvanceCarryless(crc, p, count);
  return Crc32Kernels::AdvanceTable(crc, p, count);
}
