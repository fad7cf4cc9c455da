// CPackedEntryDecoders: the gzip and xz decoders of ".gz" and ".xz" volume entries, kept from
// item to item by the copy worker.
#pragma once

#include <memory>

#include "Setup/Setup/Copy/copySource.hpp"

class GzReader;
class XzReader;

/// Decodes ".gz" and ".xz" entries that the copy worker reads straight from their volume. Each
/// decoder reads the entry in steps of a copy block and decodes into the caller's buffer, and
/// both are kept for the next entry: a new xz decoder would allocate its dictionary (8 MiB at
/// xz's default preset) again for every file.
class CPackedEntryDecoders
{
public:
  CPackedEntryDecoders();
  ~CPackedEntryDecoders();
  CPackedEntryDecoders(const CPackedEntryDecoders &) = delete;
  CPackedEntryDecoders &operator=(const CPackedEntryDecoders &) = delete;

  /// `entry` (not null) decoded as gzip data (non-gzip data passed through) when `name` ends
  /// in ".gz", as xz or lzma data when it ends in ".xz" (any case), else `entry` itself. A
  /// decoded input reads -1 when the entry cannot be read or its data are damaged (after the
  /// good bytes before the damage). It uses these decoders: one input at a time, gone before
  /// the next Open and before the decoders.
  std::unique_ptr<ICopyInput> Open(std::unique_ptr<ICopyInput> entry, const char *name);

private:
  class Source;
  class Input;

  std::unique_ptr<Source> _source; ///< the entry being decoded, as the decoders' input
  std::unique_ptr<GzReader> _gzip; ///< made for the first ".gz" entry
  std::unique_ptr<XzReader> _xz;   ///< made for the first ".xz" entry
};
