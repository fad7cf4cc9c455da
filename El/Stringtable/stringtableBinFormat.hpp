// Byte layout of the binarized stringtable (little-endian, SerializeBinStream conventions).
#pragma once

#include <cstdint>

/// The binarized stringtable:
///
///     offset      field                       meaning
///     0           int32 magic                 "BLMX" (StringtableBinMagic)
///     4           int32 n, n strings          language names (each zero-terminated)
///     then        int32 m, m int32            absolute file offset of each language's texts
///     then        int32 k, k strings          keys
///     offset[i]   int32 k', k' strings        the texts of language i, in key order
///
/// Limits: n equals m and k' equals k; every offset lies inside the file; counts are bounded by
/// the bytes left in the file (a count that could not fit is refused). A file that breaks one
/// of them loads nothing.
namespace StringtableBin
{
/// The bytes 42 4C 4D 58 ("BLMX") read as a little-endian int32.
constexpr int32_t Magic = 0x584D4C42;
/// Offset of the magic.
constexpr int MagicOffset = 0;
/// Offset of the language count.
constexpr int LanguagesOffset = 4;
/// Bytes of a count or an offset.
constexpr int IntSize = 4;
} // namespace StringtableBin
