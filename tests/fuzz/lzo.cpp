// Fuzz target: the LZO1X stream decoder against lzo2's safe decoder as the oracle. The input is
// a 16-bit output capacity, then the packed bytes. Both must fail, or both succeed with the same
// bytes; the stream decoder, which does not know where the data end, stops after the end
// marker, where lzo2 reports the bytes left over ("input not consumed").
#include <lzo/lzo1x.h>

#include <cstdlib>
#include <vector>

#include "El/QStream/lzo1xStream.hpp"
#include "El/QStream/qStream.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

namespace
{
void Disagree(const char *what, int ours, int reference)
{
  std::fprintf(stderr, "LZO decoders disagree: %s (stream decoder %d, lzo2 %d)\n", what, ours, reference);
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  static bool ready = lzo_init() == LZO_E_OK;
  if (!ready || size < 2 || size > FuzzMaxInput) return 0;
  int capacity = data[0] | data[1] << 8;
  ExactBytes packed(data + 2, size - 2);

  std::vector<unsigned char> ours(static_cast<size_t>(capacity) + 1);
  QIStrStream in(packed.Data(), packed.Size());
  int length = capacity;
  int result = Lzo1xDecompressStream(in, ours.data(), length);
  int consumed = in.TellG();

  std::vector<unsigned char> theirs(static_cast<size_t>(capacity) + 1);
  lzo_uint theirLength = static_cast<lzo_uint>(capacity);
  int reference = lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.Data()),
                                        static_cast<lzo_uint>(packed.Size()), theirs.data(), &theirLength, nullptr);

  if (length < 0 || length > capacity) Disagree("output length outside the capacity", result, reference);
  bool referenceOk = reference == LZO_E_OK || reference == LZO_E_INPUT_NOT_CONSUMED;
  if ((result == LZO_E_OK) != referenceOk) Disagree("success", result, reference);
  if (!referenceOk) return 0;
  if (static_cast<lzo_uint>(length) != theirLength || std::memcmp(ours.data(), theirs.data(), theirLength) != 0)
    Disagree("decoded bytes", result, reference);
  if ((reference == LZO_E_OK) != (consumed == packed.Size())) Disagree("bytes read", result, reference);
  return 0;
}
