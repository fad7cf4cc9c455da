// The check of the installation script's signature.
#include "Setup/Setup/Script/scriptSignature.hpp"

#include <cstring>

#include "Setup/Setup/Script/scriptPublicKey.hpp"

bool AcquireVerifyContext(CryptProviderHandle &provider) { return AcquireCryptContext(provider, false); }

// Checks run in order: provider, key, hash, then signature. The first failure decides the returned
// code.
int VerifyScriptSignature(const void *data, int size, const DataSignature &signature)
{
  CryptProviderHandle provider = 0;
  // The context only proves a provider exists and is released at once.
  if (!AcquireVerifyContext(provider)) return ScriptSignatureNoContext;
  ReleaseCryptContext(provider);
  if (signature.key.blob.Size() == 0) return ScriptSignatureNoKey;

  Sha1Calculator sha;
  if (!sha.IsOk()) return ScriptSignatureNoHash;
  sha.Add(data, size);
  ByteArray digest;
  // The digest covers every byte given, a byte-order mark included.
  if (!sha.IsOk() || !sha.GetResult(digest)) return ScriptSignatureHashFailed;

  // The script's signature is signature 1 of the record, the one a version-1 check takes.
  DataSignature check = signature;
  // A copy is changed so the caller's record keeps its version. Version 1 selects signature 1.
  check.version = 1;
  return VerifyDataSignature(digest, check, 0) ? ScriptSignatureOk : ScriptSignatureBad;
}

void UseBuiltInScriptKey(DataSignature &signature)
{
  // The blob is resized to 148 bytes and overwritten, replacing any key it held.
  signature.key.blob.Resize(ScriptPublicKeySize);
  std::memcpy(signature.key.blob.Data(), ScriptPublicKey, ScriptPublicKeySize);
}
