// Fuzz target: xz and lzma-alone data read through QILzmaStream in odd-sized pieces, and
// through an XzReader restarted after other data.
#include "El/QStream/qLzmaStream.hpp"
#include "El/QStream/xzReader.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/readerRestart.hpp"
#include "tests/fuzz/streamReading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  QILzmaStream in(new QIStrStream(bytes.Data(), bytes.Size()));
  ReadInPieces(in);
  CheckRestart<XzReader>(bytes.Data(), bytes.Size());
  return 0;
}
