// signscript PRIVATE_KEY.pem FILE: writes FILE.vxsign, the signature record the setup program
// checks its installation script with: version 2, signature 1 over FILE's bytes (SHA-1,
// PKCS #1 v1.5, in CryptoAPI's byte order), the key's public blob and name (the PEM file's
// name without its extension); signatures 2 and 3 empty. A key the setup program cannot verify
// with is refused: it checks with a CryptoAPI blob of a 1024-bit RSA key, whose public exponent
// is a 32-bit field.
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "El/QStream/dataSignature.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "tools/common/toolFrame.hpp"

namespace
{
/// Signature record version whose signature 1 the setup program checks.
constexpr int ScriptSignatureVersion = 2;
/// Modulus size of the key blob built into the setup program (ScriptPublicKeySize).
constexpr int ScriptKeyBits = 1024;

typedef std::vector<unsigned char> Bytes;

struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct BioFree { void operator()(BIO *b) const { BIO_free(b); } };
struct MdCtxFree { void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); } };

bool ReadFile(const std::string &path, Bytes &out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void SetBytes(ByteArray &array, const Bytes &bytes)
{
  array.Resize(static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), array.Data());
}

/// The key's name: the file name without folder and extension.
std::string KeyName(const std::string &path)
{
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  std::string::size_type dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int Fail(const std::string &message)
{
  std::fprintf(stderr, "signscript: %s\n", message.c_str());
  return 1;
}

/// Why the setup program could never verify a signature of `key`; empty when it can.
std::string UnverifiableKeyReason(EVP_PKEY *key)
{
  int bits = EVP_PKEY_get_bits(key);
  if (bits != ScriptKeyBits)
    return "an RSA key of " + std::to_string(bits) + " bits; the setup program verifies with a " +
      std::to_string(ScriptKeyBits) + "-bit key (openssl genrsa -out KEY.pem " + std::to_string(ScriptKeyBits) + ")";
  BIGNUM *exponent = nullptr;
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &exponent) != 1) return "its public exponent cannot be read";
  int exponentBits = BN_num_bits(exponent);
  BN_free(exponent);
  if (exponentBits > 32) return "its public exponent has " + std::to_string(exponentBits) +
    " bits; the setup program's key blob holds one of 32 bits at most";
  return std::string();
}
} // namespace

static int Run(int argc, char **argv)
{
  if (argc != 3)
  {
    std::fputs("usage: signscript PRIVATE_KEY.pem FILE\n"
               "Writes FILE.vxsign: a version-2 signature record whose signature 1 signs FILE's bytes\n"
               "(SHA-1, RSA PKCS #1 v1.5, CryptoAPI byte order) with the key, an RSA key of 1024 bits\n"
               "(the size the setup program verifies).\n", stderr);
    return 2;
  }
  const std::string keyPath = argv[1], filePath = argv[2];

  std::unique_ptr<BIO, BioFree> keyFile(BIO_new_file(keyPath.c_str(), "r"));
  if (!keyFile) return Fail("cannot open the key " + keyPath);
  std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return Fail(keyPath + " holds no RSA private key");
  std::string unverifiable = UnverifiableKeyReason(key.get());
  if (!unverifiable.empty()) return Fail(keyPath + " cannot sign a script the setup program verifies: " + unverifiable);

  Bytes data;
  if (!ReadFile(filePath, data)) return Fail("cannot read " + filePath);

  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  size_t length = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1)
    return Fail("cannot sign with " + keyPath);
  Bytes signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1)
    return Fail("cannot sign with " + keyPath);
  signature.resize(length);
  std::reverse(signature.begin(), signature.end()); // CryptoAPI keeps signatures little-endian

  std::unique_ptr<BIO, BioFree> blobOut(BIO_new(BIO_s_mem()));
  if (!blobOut || i2b_PublicKey_bio(blobOut.get(), key.get()) <= 0) return Fail("cannot write the public-key blob");
  char *blobData = nullptr;
  long blobSize = BIO_get_mem_data(blobOut.get(), &blobData);

  DataSignature record;
  record.key.name = KeyName(keyPath).c_str();
  SetBytes(record.key.blob, Bytes(blobData, blobData + blobSize));
  SetBytes(record.signature1, signature);
  record.version = ScriptSignatureVersion;

  const std::string outPath = filePath + ".vxsign";
  QOFStream out(outPath.c_str());
  SerializeBinStream serializer(&out);
  record.SerializeBin(serializer);
  out.Close();
  if (out.Fail() || serializer.GetError()) return Fail("cannot write " + outPath);
  return 0;
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
