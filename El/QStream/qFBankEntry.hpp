// QFBankEntry: one entry of a bank as the reader holds it, and the map of a bank's entries.
#pragma once

#include <cstdint>

#include "Es/Containers/hashMap.hpp"
#include "Es/Strings/bString.hpp"

/// One entry of a bank. Entries live in their bank's map; a lookup that misses answers the
/// map's shared nil entry (empty name, all fields zero), which callers compare with
/// (QFBankEntryMap::IsNull).
struct QFBankEntry
{
  RStringBanked name;         ///< path inside the bank: lower case, '\' between folders
  uint32_t packingMethod = 0; ///< BankFormat::Method...
  uint32_t unpackedSize = 0;  ///< size after unpacking
  uint32_t startOffset = 0;   ///< offset of the data from the bank's first byte
  uint32_t timeStamp = 0;     ///< seconds since 1970
  uint32_t dataSize = 0;      ///< bytes in the data area
  bool plainFile = false;     ///< a file on disk below the bank's prefix replaces the entry
  int headerIndex = 0;        ///< position of the entry's header in the list (for listing in bank order)

  /// The key in the entry map.
  const char *GetKey() const { return name.Data(); }
  /// True for the nil entry and other entries without a name.
  bool IsEmpty() const { return name.IsEmpty(); }
};

/// A bank's entries keyed by name.
typedef MapStringToClass<QFBankEntry> QFBankEntryMap;
