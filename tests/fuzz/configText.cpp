// Fuzz target: configuration text (as the preprocessor leaves it): parsed, walked, saved as text
// and binarized, and read back.
#include "tests/fuzz/configWalk.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ParamFile file;
  if (ParseConfigText(file, std::string(reinterpret_cast<const char *>(data), size), "fuzz.cpp") != 0) return 0;
  WalkConfig(file);
  RoundTrips(file);
  return 0;
}
