// Windows body of the signature crypto: SHA-1 and RSA signature checks through CryptoAPI.
#include "El/QStream/dataSignature.hpp"

#include <windows.h>
#include <wincrypt.h>

#include "Es/Framework/appFrame.hpp"

bool AcquireCryptContext(CryptProviderHandle &out, bool machineKeySet)
{
  HCRYPTPROV provider = 0;
  // Without machineKeySet the context is a verify-only one; with it, flags 0 needs a key
  // container, which may not exist yet.
  DWORD flags = machineKeySet ? 0 : CRYPT_VERIFYCONTEXT;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, flags))
  {
    // Only a missing key set earns a second try, which creates the container.
    if (GetLastError() != static_cast<DWORD>(NTE_BAD_KEYSET)) return false;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, flags | CRYPT_NEWKEYSET)) return false;
  }
  out = provider;
  return true;
}

void ReleaseCryptContext(CryptProviderHandle provider)
{
  if (provider) CryptReleaseContext(provider, 0);
}

Sha1Calculator::Sha1Calculator() : _provider(0), _hash(0), _ok(true)
{
  if (!AcquireCryptContext(_provider, false))
  {
    FrameLogText("AcquireContext failed");
    // Zeroing the provider makes Reset and the destructor skip their CryptoAPI calls.
    _provider = 0;
    _ok = false;
    return;
  }
  Reset();
}

Sha1Calculator::~Sha1Calculator()
{
  if (_hash) CryptDestroyHash(_hash);
  ReleaseCryptContext(_provider);
}

void Sha1Calculator::Reset()
{
  if (!_provider) return;
  if (_hash) CryptDestroyHash(_hash);
  _hash = 0;
  _ok = true;
  HCRYPTHASH hash = 0;
  if (!CryptCreateHash(_provider, CALG_SHA1, 0, 0, &hash))
  {
    FrameLogText("CryptCreateHash failed");
    _ok = false;
    return;
  }
  _hash = hash;
}

void Sha1Calculator::Add(const void *data, int size)
{
  if (!_ok) return;
  // Once GetResult has taken the value, CryptoAPI refuses more data, so a later Add fails here and
  // clears _ok.
  if (!CryptHashData(_hash, static_cast<const BYTE *>(data), static_cast<DWORD>(size), 0))
  {
    FrameLogText("CryptHashData failed");
    _ok = false;
  }
}

bool Sha1Calculator::GetResult(ByteArray &out)
{
  if (!_ok) return false;
  DWORD length = 0;
  // The first call only asks for the length, and the second fills the resized array; && stops at
  // the first failure.
  bool done = CryptGetHashParam(_hash, HP_HASHVAL, nullptr, &length, 0) && out.Resize(static_cast<int>(length)) &&
              CryptGetHashParam(_hash, HP_HASHVAL, out.Data(), &length, 0);
  if (!done)
  {
    FrameLogText("CryptGetHashParam failed");
    _ok = false;
  }
  return done;
}

bool VerifyDataSignature(const ByteArray &digest, const DataSignature &signature, int level)
{
  if (digest.Size() != Sha1DigestSize)
  {
    FrameLogText("Digest of %d B is no SHA-1 digest", digest.Size());
    return false;
  }
  CryptProviderHandle provider = 0;
  if (!AcquireCryptContext(provider, false))
  {
    FrameLogText("AcquireContext failed");
    return false;
  }
  HCRYPTKEY key = 0;
  HCRYPTHASH hash = 0;
  bool verified = false;
  if (!CryptImportKey(provider, signature.key.blob.Data(), static_cast<DWORD>(signature.key.blob.Size()), 0, 0, &key))
    FrameLogText("CryptImportKey failed");
  else if (!CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash))
    FrameLogText("CryptCreateHash failed");
  else if (!CryptSetHashParam(hash, HP_HASHVAL, digest.Data(), 0))
    FrameLogText("CryptSetHashParam failed");
  else if (signature.version == 1 || signature.version == 2)
  {
    // Version 1 always uses signature1; version 2 uses signature3 at level 2 and signature2
    // otherwise. Any other version leaves `verified` false.
    const ByteArray &bytes =
      signature.version == 1 ? signature.signature1 : level == 2 ? signature.signature3 : signature.signature2;
    verified = CryptVerifySignatureW(hash, bytes.Data(), static_cast<DWORD>(bytes.Size()), key, nullptr, 0) == TRUE;
  }
  // Each handle is released only if it was obtained.
  if (hash) CryptDestroyHash(hash);
  if (key) CryptDestroyKey(key);
  ReleaseCryptContext(provider);
  return verified;
}
