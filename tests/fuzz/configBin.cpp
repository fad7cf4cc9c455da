// Fuzz target: binarized configuration files of every version: loaded, walked, saved as text and
// binarized, and read back.
#include "tests/fuzz/configWalk.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ParamFile file;
  if (LoadBytes(file, std::vector<unsigned char>(data, data + size)) != 0) return 0;
  WalkConfig(file);
  RoundTrips(file);
  return 0;
}
