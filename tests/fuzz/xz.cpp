// Fuzz target: xz and lzma-alone data read through QILzmaStream in odd-sized pieces.
#include "El/QStream/qLzmaStream.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/streamReading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  QILzmaStream in(new QIStrStream(bytes.Data(), bytes.Size()));
  ReadInPieces(in);
  return 0;
}
