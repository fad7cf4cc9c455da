// CheckRestart: the fuzz targets' check that a reader kept between data (as the copy worker
// keeps its gzip and xz readers) decodes new data as a new reader does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "El/QStream/decoderInput.hpp"
#include "tests/fuzz/streamReading.hpp"

/// What `reader` decodes, up to about FuzzMaxDecoded bytes.
template <class Reader>
std::string DecodeAll(Reader &reader)
{
  static char piece[65536];
  std::string all;
  while (all.size() < static_cast<size_t>(FuzzMaxDecoded))
  {
    int n = reader.Decode(piece, sizeof(piece));
    if (n <= 0) break;
    all.append(piece, static_cast<size_t>(n));
  }
  return all;
}

/// Decodes `data` with a new Reader, and with a Reader that first decoded a piece of the data's
/// second half (other data, left unfinished, maybe failed) and then was restarted on the
/// whole: both must give the same bytes and the same error, or the process aborts.
template <class Reader>
void CheckRestart(const char *data, int size)
{
  DecoderMemoryInput freshInput(data, size), keptInput(data + size / 2, size - size / 2);
  Reader fresh(freshInput);
  std::string expected = DecodeAll(fresh);

  Reader kept(keptInput);
  static char piece[4099];
  kept.Decode(piece, sizeof(piece));
  keptInput.Reset(data, size);
  kept.Restart();
  std::string decoded = DecodeAll(kept);
  if (decoded != expected || kept.Error() != fresh.Error())
  {
    std::fprintf(stderr, "a restarted reader decoded %zu bytes (error %d), a new one %zu (error %d)\n", decoded.size(),
      static_cast<int>(kept.Error()), expected.size(), static_cast<int>(fresh.Error()));
    std::abort();
  }
}
