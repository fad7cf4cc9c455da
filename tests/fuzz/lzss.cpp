// Fuzz target: LZSS blocks (SSCompress::Decode): a 16-bit plain size, then the packed bytes.
#include <memory>
#include <new>

#include "El/QStream/ssCompress.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size < 2 || size > FuzzMaxInput) return 0;
  int plainSize = data[0] | data[1] << 8;
  ExactBytes packed(data + 2, size - 2);
  std::unique_ptr<char[]> plain(new char[plainSize ? plainSize : 1]);
  QIStrStream in(packed.Data(), packed.Size());
  SSCompress lzss;
  lzss.Decode(plain.get(), plainSize, in);
  return 0;
}
