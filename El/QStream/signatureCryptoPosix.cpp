// Native body of the signature crypto: the CryptoAPI operations rebuilt on OpenSSL's libcrypto.
#include "El/QStream/dataSignature.hpp"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "Es/Framework/appFrame.hpp"

namespace
{
/// The hash object behind Sha1Calculator::_hash. Like CryptoAPI's, it answers its value
/// again after the first GetResult but takes no more data.
struct Sha1State
{
  EVP_MD_CTX *context;                        ///< running digest
  unsigned char digest[Sha1DigestSize];       ///< the value once finished
  bool finished;                              ///< the value has been taken
};

Sha1State *State(uintptr_t hash)
{
  return reinterpret_cast<Sha1State *>(hash);
}

void FreeState(uintptr_t hash)
{
  if (!hash) return;
  EVP_MD_CTX_free(State(hash)->context);
  delete State(hash);
}

/// A public key from a CryptoAPI PUBLICKEYBLOB of an RSA key, or null.
EVP_PKEY *ImportPublicKey(const ByteArray &blob)
{
  if (blob.Size() == 0) return nullptr;
  const unsigned char *at = blob.Data();
  EVP_PKEY *key = b2i_PublicKey(&at, blob.Size());
  if (key && EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
  {
    EVP_PKEY_free(key);
    key = nullptr;
  }
  return key;
}

/// PKCS #1 v1.5 verification of a SHA-1 digest; `signature` is in CryptoAPI's (little-endian)
/// byte order, the reverse of PKCS #1's.
bool VerifyWithKey(EVP_PKEY *key, const ByteArray &digest, const ByteArray &signature)
{
  AutoArray<unsigned char> bigEndian(signature);
  std::reverse(bigEndian.begin(), bigEndian.end());
  EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key, nullptr);
  bool verified = false;
  if (!context || EVP_PKEY_verify_init(context) <= 0 || EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) <= 0)
    FrameLogText("CryptCreateHash failed");
  else if (EVP_PKEY_CTX_set_signature_md(context, EVP_sha1()) <= 0)
    FrameLogText("CryptSetHashParam failed");
  else
    verified = EVP_PKEY_verify(context, bigEndian.Data(), static_cast<size_t>(bigEndian.Size()), digest.Data(),
                               static_cast<size_t>(digest.Size())) == 1;
  EVP_PKEY_CTX_free(context);
  return verified;
}
} // namespace

bool AcquireCryptContext(CryptProviderHandle &out, bool machineKeySet)
{
  // libcrypto needs no provider object; the handle only marks that the call succeeded.
  out = 1;
  return true;
}

void ReleaseCryptContext(CryptProviderHandle provider)
{
}

Sha1Calculator::Sha1Calculator() : _provider(0), _hash(0), _ok(true)
{
  if (!AcquireCryptContext(_provider, false))
  {
    FrameLogText("AcquireContext failed");
    _ok = false;
    return;
  }
  Reset();
}

Sha1Calculator::~Sha1Calculator()
{
  FreeState(_hash);
  ReleaseCryptContext(_provider);
}

void Sha1Calculator::Reset()
{
  if (!_provider) return;
  FreeState(_hash);
  _hash = 0;
  _ok = true;
  Sha1State *state = new Sha1State{EVP_MD_CTX_new(), {}, false};
  if (!state->context || EVP_DigestInit_ex(state->context, EVP_sha1(), nullptr) != 1)
  {
    FreeState(reinterpret_cast<uintptr_t>(state));
    FrameLogText("CryptCreateHash failed");
    _ok = false;
    return;
  }
  _hash = reinterpret_cast<uintptr_t>(state);
}

void Sha1Calculator::Add(const void *data, int size)
{
  if (!_ok) return;
  Sha1State *state = State(_hash);
  if (state->finished || size < 0 || EVP_DigestUpdate(state->context, data, static_cast<size_t>(size)) != 1)
  {
    FrameLogText("CryptHashData failed");
    _ok = false;
  }
}

bool Sha1Calculator::GetResult(ByteArray &out)
{
  if (!_ok) return false;
  Sha1State *state = State(_hash);
  unsigned int length = 0;
  if (!state->finished && EVP_DigestFinal_ex(state->context, state->digest, &length) == 1) state->finished = true;
  if (!state->finished || !out.Copy(state->digest, Sha1DigestSize))
  {
    FrameLogText("CryptGetHashParam failed");
    _ok = false;
    return false;
  }
  return true;
}

bool VerifyDataSignature(const ByteArray &digest, const DataSignature &signature, int level)
{
  if (digest.Size() != Sha1DigestSize)
  {
    FrameLogText("Digest of %d B is no SHA-1 digest", digest.Size());
    return false;
  }
  EVP_PKEY *key = ImportPublicKey(signature.key.blob);
  if (!key)
  {
    FrameLogText("CryptImportKey failed");
    return false;
  }
  bool verified = false;
  if (signature.version == 1 || signature.version == 2)
  {
    const ByteArray &bytes =
      signature.version == 1 ? signature.signature1 : level == 2 ? signature.signature3 : signature.signature2;
    verified = VerifyWithKey(key, digest, bytes);
  }
  EVP_PKEY_free(key);
  return verified;
}
