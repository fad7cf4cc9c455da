// Bank volumes of the setup program: the "BANK" size table at the end of the module.
#pragma once

#include <cstdint>
#include <string>

#include "Es/Containers/array.hpp"
#include "Es/Strings/rString.hpp"

class SerializeBinStream;

/// Where one bank volume lies inside the module.
struct VolumeEntry
{
  uint32_t start; ///< offset of the volume in the module
  uint32_t size;  ///< size of the volume in bytes
};

/// The bank volumes appended to the module, read from its "BANK" trailer once.
class CVolumeTable
{
public:
  /// Reads the trailer of the module at `path` (once); sets `loaded` also when there is none.
  void Load(const char *path);
  /// Chooses volume `volume` (1-based): selectedStart and selectedSize of its entry, both 0
  /// when the number is below 1 or above the entry count.
  void Select(int volume);

  AutoArray<VolumeEntry> entries; ///< appended volumes in volume order (entry 0 is volume 1)
  bool loaded = false;            ///< the trailer was looked for
  uint32_t selectedStart = 0;     ///< region of the volume chosen last; 0 for a separate file
  uint32_t selectedSize = 0;      ///< size of that region; 0 for a separate file
};

/// The "BANK" record at the end of a module: its name and the sizes of the appended volumes.
struct BankVolumeIndex
{
  static constexpr int NameBytes = 5; ///< "BANK" and a NUL
  char name[NameBytes] = {};          ///< as read; the fifth byte is always NUL
  AutoArray<int> sizes;               ///< size of each volume, volume 1 first

  /// A record named "BANK" with `sizes` (for writing a trailer).
  static BankVolumeIndex Make(const AutoArray<int> &sizes);
};

/// Loads or saves the record: the 5 name bytes, then (when loading only if the name is "BANK"
/// in any case) the int32 count and the sizes.
void TransferBankVolumeIndex(SerializeBinStream &f, BankVolumeIndex &index);

/// The trailer that follows volumes of `sizes` appended to a module: the record, then its
/// length as a uint32.
std::string WriteBankVolumeTrailer(const AutoArray<int> &sizes);
