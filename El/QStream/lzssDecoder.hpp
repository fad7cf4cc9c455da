// LzssDecoder: the LZSS decoder as a resumable state, so packed data can be read piece by piece.
#pragma once

#include <cstdint>

#include "El/QStream/ssCompress.hpp"

/// Decodes the coded data SSCompress describes, any number of plain bytes per call, keeping
/// only the 4096-byte look-behind window between calls. A match that does not fit in one call
/// carries over to the next. When the last plain byte has been produced the decoder reads the
/// 4-byte checksum in the same call and compares it.
///
///   More --Decode--> More ... --last byte, checksum read--> Done
///     \--read fails, match past the end, checksum differs--> a failure status (sticky)
///
/// The state lives in the object (about 4 KB).
class LzssDecoder
{
public:
  /// Where decoding stands; every failure is final.
  enum class Status
  {
    More,        ///< plain bytes are left to decode
    Done,        ///< every plain byte produced and the checksum matched
    ReadFailed,  ///< the coded data ended inside an item ("LZW: stream read failed")
    Overflow,    ///< a match reached past the plain size ("LZW overflow")
    EndOfStream, ///< the coded data ended inside the checksum ("LZW: end of stream")
    Checksum,    ///< the checksum differs ("Checksum")
  };

  /// A decoder for `plainSize` plain bytes (below 1: Done at once, nothing is read). With
  /// `checkOverflow` false a match past the plain size is no failure: its bytes beyond the
  /// end are not produced but still count in the checksum.
  explicit LzssDecoder(int plainSize, bool checkOverflow = true);

  /// Decodes up to `count` plain bytes from `in` into `out` (null: they are dropped) and
  /// returns how many were produced; fewer than `count` only when the data are finished
  /// (Done) or a failure stopped them.
  int Decode(QIStream &in, unsigned char *out, int count);

  Status GetStatus() const { return _status; }
  /// Plain bytes produced so far.
  int GetProduced() const { return _produced; }
  /// The text reported for a failure status (null for More and Done).
  static const char *FailureText(Status status);

private:
  static constexpr int Mask = SSCompress::WindowSize - 1;

  /// Sets a failure status; returns `produced` for the caller's return.
  int Fail(Status status, int produced)
  {
    _status = status;
    return produced;
  }
  /// Reads the stored checksum and sets Done or a failure.
  void Finish(QIStream &in);

  unsigned char _window[SSCompress::WindowSize]; ///< the last 4096 plain bytes, ring
  int _r;                                        ///< window position of the next plain byte
  unsigned _flags;                               ///< flag byte of the group; bit 8 set while bits are left
  int _matchFrom;                                ///< window position of the match's next byte
  int _matchLeft;                                ///< bytes of the current match still to copy
  uint32_t _checksum;                            ///< wrapping sum of the plain bytes so far
  int _plainSize;                                ///< plain bytes to produce
  int _produced;                                 ///< plain bytes produced so far
  bool _checkOverflow;                           ///< a match past the end is a failure
  Status _status;                                ///< see Status
};
