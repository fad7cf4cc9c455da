// Data signatures: key and signature records, SHA-1 digests, and RSA signature checks.
#pragma once

#include <cstdint>

#include "Es/Containers/array.hpp"
#include "Es/Strings/rString.hpp"

class QIStream;
class SerializeBinStream;

/// Bytes of a key, a signature or a digest.
typedef AutoArray<unsigned char> ByteArray;

/// Size of a SHA-1 digest.
constexpr int Sha1DigestSize = 20;

/// The platform's crypto provider: a CryptoAPI HCRYPTPROV on Windows; natively libcrypto
/// needs none and the handle only marks success.
typedef uintptr_t CryptProviderHandle;

/// Acquires a provider of the type PROV_RSA_FULL without a key container (CRYPT_VERIFYCONTEXT,
/// or the machine's key set when `machineKeySet`), retrying once with CRYPT_NEWKEYSET when the
/// key set is missing. False on failure (nothing is reported; callers log).
bool AcquireCryptContext(CryptProviderHandle &out, bool machineKeySet);
/// Releases a provider from AcquireCryptContext (0 is ignored).
void ReleaseCryptContext(CryptProviderHandle provider);

/// One SHA-1 hash in progress. Failures are logged through the frame ("AcquireContext failed",
/// "CryptCreateHash failed", "CryptHashData failed", "CryptGetHashParam failed") and clear
/// IsOk, after which Add does nothing and GetResult fails.
class Sha1Calculator
{
public:
  /// Acquires a provider and starts a hash.
  Sha1Calculator();
  /// Releases the hash and the provider.
  ~Sha1Calculator();
  Sha1Calculator(const Sha1Calculator &) = delete;
  Sha1Calculator &operator=(const Sha1Calculator &) = delete;

  /// Starts a new hash (sets IsOk again when it can be made); nothing without a provider.
  void Reset();
  /// Adds `size` bytes.
  void Add(const void *data, int size);
  /// The digest of what was added (20 bytes); false when a step failed.
  bool GetResult(ByteArray &out);
  /// False after any failure.
  bool IsOk() const { return _ok; }

private:
  CryptProviderHandle _provider; ///< provider, 0 when none
  uintptr_t _hash;               ///< the hash object, 0 when none
  bool _ok;                      ///< no step failed
};

/// A public key: its name and a CryptoAPI public-key blob of an RSA key (the form
/// CryptImportKey takes; `openssl rsa -pubout -outform MSBLOB` writes it).
struct SignatureKey
{
  RString name;   ///< the key's name
  ByteArray blob; ///< PUBLICKEYBLOB

  /// Loads or saves the key: the name (bytes up to a zero), then the blob (count, bytes).
  /// A count that is negative or larger than what remains of the input fails the load.
  void SerializeBin(SerializeBinStream &f);
  /// Reads a key file; true when it read cleanly.
  bool Load(const RString &path);
};

/// The contents of a signature file ("*.vxsign", and the installation script's signature).
///
/// Layout (integers 32-bit little-endian):
///   key name      bytes up to a zero byte
///   key blob      count, then that many bytes
///   signature 1   count, then bytes
///   version       when the data end before it: a version-1 file, which ends here
///   signature 2   count, then bytes
///   signature 3   count, then bytes
/// A signature is CryptoAPI's signature of a SHA-1 digest: PKCS #1 v1.5 in reversed
/// (little-endian) byte order. Version 1: signature 1 covers the bank's stored hash.
/// Version 2: signature 2 covers the level-0 and level-1 digest, signature 3 the level-2 one.
struct DataSignature
{
  SignatureKey key;     ///< the key the signatures were made with
  ByteArray signature1; ///< see above
  int version = 1;      ///< 1 when the file has no version field
  ByteArray signature2; ///< see above
  ByteArray signature3; ///< see above

  /// Loads or saves the record. Loading a file that ends at the version gives version 1 and
  /// empty signatures 2 and 3. A count that is negative or larger than what remains of the
  /// input fails the load (the serializer's error is set).
  void SerializeBin(SerializeBinStream &f);
  /// Reads a signature file; true when it read cleanly.
  bool Load(const RString &path);
  /// Reads a signature record from `in` (for example a resource); true when it read cleanly.
  bool Load(QIStream &in);
  /// Frees the three signatures and the key.
  void Release();
};

/// Whether `digest` (20 bytes of SHA-1) is signed by `signature`: version 1 checks signature
/// 1; version 2 checks signature 3 at level 2, else signature 2; other versions never verify.
/// Failures are logged ("AcquireContext failed", "CryptImportKey failed", "CryptCreateHash
/// failed", "CryptSetHashParam failed"); a digest of another size is refused.
bool VerifyDataSignature(const ByteArray &digest, const DataSignature &signature, int level);
/// SHA-1 of a whole file, read through QIFStream in 4096-byte parts; false when it cannot be
/// read or hashed.
bool HashWholeFile(ByteArray &out, const RString &path);
/// Same name (exactly) and the same blob bytes.
bool IsSameSignatureKey(const SignatureKey &a, const SignatureKey &b);
