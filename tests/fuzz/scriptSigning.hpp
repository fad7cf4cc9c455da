// SignScript: a signature record for script bytes, made with the build's development key.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <string>

#include "El/QStream/dataSignature.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"

/// The signature record (version 2) the setup program checks `script` with, signed by the
/// private key SETUP_SCRIPT_SIGNING_KEY; empty when the key cannot be used.
inline std::string SignScript(const std::string &script)
{
  static EVP_PKEY *key = [] {
    BIO *file = BIO_new_file(SETUP_SCRIPT_SIGNING_KEY, "r");
    EVP_PKEY *read = file ? PEM_read_bio_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(file);
    return read;
  }();
  if (!key) return std::string();
  EVP_MD_CTX *context = EVP_MD_CTX_new();
  size_t length = 0;
  std::string signature;
  if (EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char *>(script.data()), script.size()) == 1)
  {
    signature.resize(length);
    if (EVP_DigestSign(context, reinterpret_cast<unsigned char *>(&signature[0]), &length,
                       reinterpret_cast<const unsigned char *>(script.data()), script.size()) != 1)
      signature.clear();
    signature.resize(signature.empty() ? 0 : length);
  }
  EVP_MD_CTX_free(context);
  if (signature.empty()) return std::string();
  std::reverse(signature.begin(), signature.end()); // CryptoAPI keeps signatures little-endian

  DataSignature record;
  record.key.name = "scriptKey";
  record.signature1.Resize(static_cast<int>(signature.size()));
  std::copy(signature.begin(), signature.end(), record.signature1.Data());
  record.version = 2;
  QOStrStream out;
  SerializeBinStream f(&out);
  record.SerializeBin(f);
  QIStreamBufferPos bytes = out.GetData();
  return std::string(bytes.Data(), static_cast<size_t>(bytes.size));
}
