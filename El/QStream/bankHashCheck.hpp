// BankHashCheck: the stepwise check of a listed bank against the hash stored in its trailer.
#pragma once

#include "El/QStream/dataSignature.hpp"

class QFBank;

/// Checks the bank at one position of GBankList against its stored hash, one step at a time
/// so that a large bank can be verified between other work. The check refers to its bank only
/// by list position and prefix: a bank removed or replaced in the list gives the check up,
/// and a given-up check does not pass.
///
/// Use: construct, call Process until it answers true, then ask IsOk.
class BankHashCheck
{
public:
  /// Size of the pages the check reads (ranges start on a multiple of it).
  static constexpr int PageSize = 4096;
  /// Priority of its read requests.
  static constexpr int RequestPriority = 20000;

  /// Starts a SHA-1 hash and takes the ranges of the listed bank at `bankIndex`; a position
  /// that names no bank gives the check up at once.
  explicit BankHashCheck(int bankIndex);

  /// One step; true when the check is finished (done, given up or failed), false when it
  /// should be called again.
  bool Process();
  /// Whether the bank's bytes hash to its stored hash. False when the check was given up,
  /// failed (a hashing failure, or data that end before a range does), the bank is no longer
  /// listed under its prefix, or the bank has no stored hash of the digest's size.
  bool IsOk();

  /// @name The bank's side (QFBank::AddHashCheckRanges and QFBank::StepHashCheck).
  /// @{
  /// Appends the range [start, end) of bank offsets to hash.
  void AddRange(uint32_t start, uint32_t end) { _ranges.Append(Range{start, end}); }
  /// @}

private:
  friend class QFBank;

  /// A range of bank offsets.
  struct Range
  {
    uint32_t start; ///< first byte
    uint32_t end;   ///< one past the last byte
  };

  /// The listed bank when it is still the one the check was made for; else null.
  QFBank *CurrentBank() const;

  Sha1Calculator _sha;      ///< provider and hash object
  bool _valid;              ///< no hashing or read failure so far
  bool _done;               ///< the check was given up
  RString _prefix;          ///< the bank's prefix when the check was made
  int _bankIndex;           ///< the bank's position in GBankList
  AutoArray<Range> _ranges; ///< hashed in this order
  int _currentRange;        ///< -1 before the first
  uint32_t _position;       ///< next offset to read
};
