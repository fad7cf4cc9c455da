// CCrcListIndex: the CRC list's entries by name, for the lookup of every item copied.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Setup/Setup/Formats/crcList.hpp"

/// The first entry of each name of a CRC list (compared without ".gz"/".xz" and ignoring
/// case), so that each item's lookup does not read the list through: over a package of
/// thousands of files that costs more than copying them.
class CCrcListIndex
{
public:
  /// The CRC of the first entry of `list` whose name equals `source` without its compression
  /// suffix, ignoring case (as CStringW::CompareNoCase compares). The index follows the list
  /// as entries are appended to it; a list emptied or changed in place needs Clear first.
  bool Find(const COwnedArray<CCrcFile> &list, const CStringW &source, uint32_t &crc);
  /// Forgets the indexed entries.
  void Clear();

private:
  std::unordered_map<std::wstring, uint32_t> _first; ///< folded name -> CRC of its first entry
  int _indexed = 0;                                  ///< entries of the list in _first
};
