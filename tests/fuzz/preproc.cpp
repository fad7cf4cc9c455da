// Fuzz target: the preprocessor over up to four files in memory that may include each other,
// with and without line markers.
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/preprocessing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  Preprocess(bytes.Data(), bytes.Size(), true);
  Preprocess(bytes.Data(), bytes.Size(), false);
  return 0;
}
