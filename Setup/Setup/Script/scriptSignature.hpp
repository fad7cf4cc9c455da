// The check of the installation script's signature against the built-in public key.
#pragma once

#include "El/QStream/dataSignature.hpp"

/// Results of VerifyScriptSignature.
enum ScriptSignatureResult
{
  ScriptSignatureOk = 0,         ///< signature 1 verifies over the bytes
  ScriptSignatureNoContext = 3,  ///< no crypto provider
  ScriptSignatureNoKey = 4,      ///< the record holds no key
  ScriptSignatureNoHash = 5,     ///< the hash could not be made
  ScriptSignatureHashFailed = 6, ///< the bytes could not be hashed
  ScriptSignatureBad = 7,        ///< the signature does not verify
};

/// A crypto provider for verification only (no key container); false when there is none.
/// Release it with ReleaseCryptContext.
bool AcquireVerifyContext(CryptProviderHandle &provider);

/// Whether signature 1 of `signature` is the signature, with the record's key, of the SHA-1
/// digest of the `size` bytes at `data` (all of them, a byte-order mark included): one of
/// ScriptSignatureResult.
int VerifyScriptSignature(const void *data, int size, const DataSignature &signature);

/// Puts the key built into the program (ScriptPublicKey) into `signature` in place of the key
/// it names.
void UseBuiltInScriptKey(DataSignature &signature);
