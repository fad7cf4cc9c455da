// CCrcListIndex: the CRC list's entries by name, for the lookup of every item copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Setup/Setup/Formats/crcList.hpp"

/// The first entry of each name of a CRC list (compared without ".gz"/".xz" and ignoring
/// case), so that each item's lookup does not read the list through: over a package of
/// thousands of files that costs more than copying them. It holds entry numbers, not names,
/// so that it costs a few bytes per entry beside the list.
class CCrcListIndex
{
public:
  /// The CRC of the first entry of `list` whose name equals `source` without its compression
  /// suffix, ignoring case (as CStringW::CompareNoCase compares). The index follows the list
  /// as entries are appended to it; a list emptied or changed in place needs Clear first.
  bool Find(const CCrcList &list, const CStringW &source, uint32_t &crc);
  /// Forgets the indexed entries.
  void Clear();

private:
  /// One place of the open-addressed table.
  struct Slot
  {
    uint32_t hash; ///< of the folded name
    int entry;     ///< the list's entry, -1 for a free place
  };

  /// Folds `name` into _folded and answers its hash.
  uint32_t Fold(const std::wstring &name);
  /// The place of the name in _folded (hash `hash`): the slot of its first entry, or the free
  /// slot where it goes.
  Slot &Place(const CCrcList &list, uint32_t hash);
  /// Doubles the table and places its entries again.
  void Grow();

  std::vector<Slot> _slots; ///< linear probing; a power of two, never more than half used
  int _used = 0;            ///< slots that hold an entry
  int _indexed = 0;         ///< leading entries of the list placed in the table
  std::wstring _folded;     ///< the name being placed or looked for, folded (reused)
};
