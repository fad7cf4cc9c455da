// SSCompress: the library's LZSS block codec (4096-byte window, binary-tree match search).
#pragma once

#include "El/QStream/qStream.hpp"

class QOStream;

/// LZSS coder and decoder.
///
/// Coded data (no header, no stored length: the reader must know the plain size):
///   groups of one flag byte and up to 8 items; flag bit i (from the lowest) describes item i:
///     1  literal: one plain byte
///     0  match:   two bytes b0 b1; distance = b0 | (b1 & 0xF0) << 4, length = (b1 & 0x0F) + 3;
///                 copies `length` bytes one by one from window position (r - distance) mod 4096
///   then a 4-byte little-endian checksum: the wrapping 32-bit sum of all plain bytes.
/// The window holds 4096 bytes; positions 0 to 4077 start as spaces and r, the position the
/// next plain byte is written to, starts at 4078. An empty input codes as nothing at all.
///
/// The object is the coder's working state (about 70 KB): make it on the heap.
class SSCompress
{
public:
  /// Window size.
  static constexpr int WindowSize = 4096;
  /// Longest match.
  static constexpr int MaxMatch = 18;
  /// Longest match not worth coding (matches of Threshold + 1 bytes and more are coded).
  static constexpr int Threshold = 2;
  /// Where r starts; the positions before it start as spaces.
  static constexpr int StartPosition = WindowSize - MaxMatch;
  /// "No node" in the trees.
  static constexpr int Nil = WindowSize;

  /// Codes the rest of `in` to `out`, checksum included (nothing for an empty input).
  void Encode(QOStream &out, QIStream &in);
  /// Encode over a block of memory.
  void EncodeBlock(QOStream &out, const void *data, int size);

  /// Decodes exactly `plainSize` bytes from `in` into `out` and checks the checksum. A plain
  /// size below 1 reads nothing and succeeds. Failures are reported through the frame
  /// ("LZW: stream read failed", "LZW overflow", "LZW: end of stream", "Checksum") and return
  /// false; `out` then holds what was decoded so far. Never writes past `plainSize` bytes.
  bool Decode(void *out, int plainSize, QIStream &in);
  /// Decode from a memory block.
  bool DecodeMemory(void *out, int plainSize, const void *in, int inSize);
  /// Decode, writing the plain bytes to `out` in steps of 4096.
  bool DecodeToStream(QOStream &out, int plainSize, QIStream &in);
  /// Decodes and discards `plainSize` bytes; the checksum is still verified.
  bool Skip(int plainSize, QIStream &in);

  /// @name Match trees of the coder: one binary tree per first byte over window positions.
  /// @{
  /// Empties all trees.
  void InitTree();
  /// Finds the longest match (up to MaxMatch) for position `r` and inserts `r`; a full-length
  /// match replaces the old node by `r`.
  void InsertNode(int r);
  /// Removes position `p` from its tree.
  void DeleteNode(int p);
  /// @}

private:
  unsigned char _window[WindowSize + MaxMatch - 1]; ///< coder's text window; its first MaxMatch-1 bytes mirrored at the end
  int _matchPosition;                               ///< window position of the longest match found
  int _matchLength;                                 ///< its length
  int _left[WindowSize + 1];                        ///< left children (the extra entry absorbs writes to Nil)
  int _right[WindowSize + 257];                     ///< right children; the last 256 are the roots, one per byte
  int _parent[WindowSize + 1];                      ///< parents; Nil for positions in no tree
};
