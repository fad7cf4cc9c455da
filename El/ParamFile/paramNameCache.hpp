// ParamNameCache: the names a binarized load has already read, so repeated names skip the bank.
#pragma once

#include <memory>
#include <string>

#include "Es/Strings/bString.hpp"

class SerializeBinStream;

/// The names of one binarized load by their text. Member names repeat throughout a tree (each
/// class has the same member names as its siblings), and every new banked string looks its
/// text up in the process-wide string bank, whose buckets hold many texts each; a repeated
/// name is served from here instead, as a copy of the banked string made the first time.
/// Open addressing over a power-of-two table kept at most half full, holding the first 4096
/// distinct names (the repeating ones come early; a small table stays in the processor's cache).
class ParamNameCache
{
public:
  ParamNameCache();
  ~ParamNameCache();
  ParamNameCache(const ParamNameCache &) = delete;
  ParamNameCache &operator=(const ParamNameCache &) = delete;

  /// Loads a NUL-terminated name from `f` into `name`, as SerializeBinStream::TransferStringBanked
  /// does; a name that runs into the end of the data is left to it, with its report and error.
  void Load(SerializeBinStream &f, RStringBanked &name);

private:
  /// One table slot. The hash and the length are kept beside the name so that a probe reads
  /// the text itself only for a likely match.
  struct Slot
  {
    unsigned hash = 0;   ///< hash of the text
    int length = 0;      ///< length of the text; 0 while the slot is empty
    RStringBanked name;  ///< the banked text
  };

  /// The slot of `text` (hash `hash`), or the empty slot where it belongs.
  Slot &Probe(const std::string &text, unsigned hash) const;
  /// Doubles the table.
  void Grow();

  std::unique_ptr<Slot[]> _slots; ///< the table
  unsigned _mask;                 ///< table size - 1
  unsigned _used;                 ///< names held
  std::string _text;              ///< the name being read (kept to reuse its storage)
};
