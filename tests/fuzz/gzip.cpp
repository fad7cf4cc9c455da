// Fuzz target: a gzip stream read through QIGzStream in odd-sized pieces, and through a
// GzReader restarted after other data.
#include <memory>

#include "El/QStream/qGzStream.hpp"
#include "El/QStream/gzReader.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/readerRestart.hpp"
#include "tests/fuzz/streamReading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  QIGzStream in(new QIStrStream(bytes.Data(), bytes.Size()));
  ReadInPieces(in);
  CheckRestart<GzReader>(bytes.Data(), bytes.Size());
  return 0;
}
