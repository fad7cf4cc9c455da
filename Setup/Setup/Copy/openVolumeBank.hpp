// COpenVolumeBank: the bank volume the copy worker read last, kept open for the next item.
#pragma once

#include <cstdio>
#include <memory>

#include "El/QStream/qFBank.hpp"
#include "Setup/Setup/Copy/copySource.hpp"
#include "Setup/Setup/Copy/packedEntryDecoders.hpp"
#include "Es/Strings/rString.hpp"

/// One bank volume, opened with its headers loaded and kept for the items that follow in the
/// same volume: loading the headers reads the whole entry table, which for a volume of many
/// small files costs more than copying one of them. Only the copy worker uses it.
class COpenVolumeBank
{
public:
  COpenVolumeBank() = default;
  ~COpenVolumeBank() { Close(); }
  COpenVolumeBank(const COpenVolumeBank &) = delete;
  COpenVolumeBank &operator=(const COpenVolumeBank &) = delete;

  /// The bank of `fileName`: the region of `size` bytes at `start`, or the whole file when
  /// `size` is 0; opened and its headers loaded, or the one kept from the last call when that
  /// was the same. Null when the bank cannot be opened or loaded (nothing is kept then).
  QFBank *Open(const RString &fileName, unsigned start, unsigned size);
  /// Closes the bank (its file buffer is released); the next Open opens afresh.
  void Close();
  /// The entry `name` of the open bank read straight from the volume's file in the caller's
  /// blocks, when it is stored as it is (not packed, coded or replaced by a plain file) and
  /// lies inside the bank; else null, and the bank's own streams serve it. A ".gz" or ".xz"
  /// entry is decoded by the decoders kept here. Valid until Close or the next call.
  std::unique_ptr<ICopyInput> OpenStoredEntry(const char *name);

private:
  QFBank _bank;       ///< the bank, open when _open is set
  RString _fileName;  ///< the file it was opened from
  unsigned _start = 0; ///< the region's start in the file
  unsigned _size = 0; ///< the region's size, 0 for the whole file
  bool _open = false; ///< _bank is open and loaded
  FILE *_file = nullptr; ///< the volume's file for stored entries, opened on the first one
  CPackedEntryDecoders _decoders; ///< kept for the entries of every volume
};
