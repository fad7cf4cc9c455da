// Fuzz target: signature records (the script's and the banks' "*.vxsign"): read, and when read
// cleanly, checked against a digest.
#include "El/QStream/dataSignature.hpp"
#include "El/QStream/qStream.hpp"
#include "tests/fuzz/fuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  InstallQuietFrame();
  if (size > FuzzMaxInput) return 0;
  ExactBytes bytes(data, size);
  QIStrStream in(bytes.Data(), bytes.Size());
  DataSignature signature;
  if (!signature.Load(in)) return 0;
  ByteArray digest;
  digest.Resize(Sha1DigestSize);
  for (int i = 0; i < Sha1DigestSize; ++i) digest[i] = static_cast<unsigned char>(i);
  for (int level = 0; level <= 2; ++level) VerifyDataSignature(digest, signature, level);
  return 0;
}
