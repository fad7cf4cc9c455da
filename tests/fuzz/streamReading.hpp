// ReadInPieces: the fuzz targets' way of draining a decoding stream.
#pragma once

#include "El/QStream/qStream.hpp"

/// Most bytes a target decodes from one input: a small input may claim (and, by repetition,
/// really hold) far more, which only slows the search down.
constexpr int FuzzMaxDecoded = 16 << 20;

/// Reads `in` to its end (or FuzzMaxDecoded) in pieces of changing odd sizes, and touches the
/// error state as callers do.
inline void ReadInPieces(QIStream &in)
{
  static char piece[70001];
  const int sizes[] = {1, 7, 4099, 65537, 3, 70001};
  int total = 0;
  for (int i = 0; total < FuzzMaxDecoded; ++i)
  {
    int size = sizes[i % 6];
    int n = in.Read(piece, size);
    total += n;
    if (n < size) break;
  }
  (void)in.GetError();
  (void)in.Fail();
}
