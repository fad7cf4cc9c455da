// DataSignature and SignatureKey records, SHA-1 digests, and RSA signatures made by openssl.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "El/QStream/dataSignature.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "bankTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
// Copies a ByteArray's bytes into a std::string for comparisons. An empty array gives "".
std::string Text(const ByteArray &bytes)
{
  return std::string(reinterpret_cast<const char *>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

// The inverse of Text: copies every byte of the string, embedded zeros included, into a new
// ByteArray.
ByteArray Bytes(const std::string &text)
{
  ByteArray bytes;
  bytes.Copy(reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
  return bytes;
}

// Lowercase hex with two digits per byte, high nibble first: byte 0xa9 becomes "a9". Used to
// compare digests with known SHA-1 strings.
std::string HexOf(const ByteArray &bytes)
{
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) hex += std::string{digits[b >> 4], digits[b & 15]};
  return hex;
}

/// A counted byte string as the records store it.
std::string Counted(const std::string &bytes)
{
  // The count written by Word, followed by the bytes themselves. Counted("abc") is the count 3,
  // then a, b and c.
  return Word(static_cast<uint32_t>(bytes.size())) + bytes;
}

/// Made at build time by openssl (see CMakeLists.txt).
std::string SignatureFixture(const char *name)
{
  // Reads a fixture file from the signatures folder under the test build directory.
  return FileBytes(std::string(GS_TEST_BINARY_DIR) + "/signatures/" + name);
}
} // namespace

TEST(DataSignatureTest, RecordShapes)
{
  // A version-1 record has three parts: the NUL-terminated key name, the counted key blob and the
  // counted first signature. Later versions append a version word and two more counted signatures.
  const std::string v1 = std::string("key\0", 4) + Counted("abc") + Counted("xy");
  struct Case
  {
    const char *name;
    std::string bytes;
    bool loads;
    int version;
    std::string blob, signature1, signature2, signature3;
  };
  // Loading succeeds when the data ends cleanly at a field boundary; even an empty stream loads as
  // version 1 with empty fields. It fails when a count or the version is cut short, or when a
  // count exceeds the bytes left, including counts that are huge or negative as signed values.
  // Failing cases check only the result.
  const Case cases[] = {
    {"version 1", v1, true, 1, "abc", "xy", "", ""},
    {"version 2", v1 + Word(2) + Counted("s") + Counted("tt"), true, 2, "abc", "xy", "s", "tt"},
    {"version 3 loads", v1 + Word(3) + Counted("") + Counted("t"), true, 3, "abc", "xy", "", "t"},
    {"ends after the key name", std::string("key\0", 4), true, 1, "", "", "", ""},
    {"empty file", "", true, 1, "", "", "", ""},
    {"cut inside a count", std::string("key\0", 4) + "\x03\x00", false, 1, "", "", "", ""},
    {"cut inside the version", v1 + "\x02\x00", false, 1, "abc", "xy", "", ""},
    {"count beyond the data", std::string("key\0", 4) + Word(100) + "abc", false, 1, "", "", "", ""},
    {"cut inside a signature", std::string("key\0", 4) + Counted("abc") + Word(5) + "xy", false, 1, "abc", "", "", ""},
    {"huge count", std::string("key\0", 4) + Word(0x7FFFFFFF) + "abc", false, 1, "", "", "", ""},
    {"negative count before more data", std::string("key\0", 4) + Word(0xFFFFFFFE) + "abcdef", false, 1, "", "", "", ""},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordingFrame quiet;
    QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    DataSignature signature;
    EXPECT_EQ(c.loads, signature.Load(in));
    if (!c.loads) continue;
    // Every case with data that loads starts with "key\0", so the name is "key" whenever there
    // were bytes. The empty stream leaves the name empty.
    EXPECT_EQ(std::string(c.bytes.empty() ? "" : "key"), signature.key.name.Data());
    EXPECT_EQ(c.version, signature.version);
    EXPECT_EQ(c.blob, Text(signature.key.blob));
    EXPECT_EQ(c.signature1, Text(signature.signature1));
    EXPECT_EQ(c.signature2, Text(signature.signature2));
    EXPECT_EQ(c.signature3, Text(signature.signature3));
  }
}

TEST(DataSignatureTest, SavedRecordsLoadBack)
{
  DataSignature saved;
  saved.key.name = "signer";
  // The blob contains zero bytes, so saving must write counted bytes rather than stop at the first
  // NUL.
  saved.key.blob = Bytes(std::string("\x06\x02\0\0blob", 8));
  saved.signature1 = Bytes("first");
  saved.version = 2;
  saved.signature2 = Bytes("second");
  // 70000 bytes is more than 65535, so the count cannot be held in 16 bits.
  saved.signature3 = Bytes(std::string(70000, 's'));
  QOStrStream out;
  SerializeBinStream save(&out);
  saved.SerializeBin(save);
  // The serialized bytes are written to a file so that Load is exercised through its path form.
  QIStreamBufferPos written = out.GetData();
  WriteFile("saved.vxsign", std::string(written.Data(), static_cast<size_t>(written.size)));

  DataSignature loaded;
  ASSERT_TRUE(loaded.Load("saved.vxsign"));
  EXPECT_TRUE(IsSameSignatureKey(saved.key, loaded.key));
  EXPECT_EQ(2, loaded.version);
  EXPECT_EQ("first", Text(loaded.signature1));
  EXPECT_EQ("second", Text(loaded.signature2));
  EXPECT_EQ(std::string(70000, 's'), Text(loaded.signature3));
  SignatureKey key;
  // SignatureKey::Load reads only the leading name and blob, so a full signature file also serves
  // as a key file.
  ASSERT_TRUE(key.Load("saved.vxsign")) << "a key file is the first two fields";
  EXPECT_TRUE(IsSameSignatureKey(saved.key, key));

  loaded.Release();
  EXPECT_TRUE(loaded.key.name.IsEmpty());
  // The sum is zero only if all four arrays were emptied by Release.
  EXPECT_EQ(0, loaded.key.blob.Size() + loaded.signature1.Size() + loaded.signature2.Size() + loaded.signature3.Size());
  RecordingFrame quiet;
  EXPECT_FALSE(loaded.Load("missing.vxsign"));
}

TEST(DataSignatureTest, SameKey)
{
  // Keys are the same only when the name matches exactly, case included, and the blob bytes match.
  SignatureKey a{"Key", Bytes("blob")}, sameName{"Key", Bytes("blob")}, otherCase{"key", Bytes("blob")},
    otherBlob{"Key", Bytes("blob2")};
  EXPECT_TRUE(IsSameSignatureKey(a, sameName));
  EXPECT_FALSE(IsSameSignatureKey(a, otherCase));
  EXPECT_FALSE(IsSameSignatureKey(a, otherBlob));
}

TEST(DataSignatureTest, Sha1Digests)
{
  Sha1Calculator sha;
  // Input may arrive in pieces: "ab" then "c" must give the digest of "abc".
  sha.Add("ab", 2);
  sha.Add("c", 1);
  ByteArray digest;
  ASSERT_TRUE(sha.GetResult(digest));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", HexOf(digest));
  // GetResult leaves the calculator unchanged, so asking twice gives the same digest.
  ASSERT_TRUE(sha.GetResult(digest)) << "the value can be asked again";
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", HexOf(digest));
  // After Reset with no input, the digest is that of the empty message. It must equal what
  // HashWholeFile gives for an empty file below.
  sha.Reset();
  ASSERT_TRUE(sha.GetResult(digest));
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", HexOf(digest));

  WriteFile("empty.bin", "");
  ASSERT_TRUE(HashWholeFile(digest, "empty.bin"));
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", HexOf(digest));
  WriteFile("pages.bin", std::string(10000, 'q'));
  ASSERT_TRUE(HashWholeFile(digest, "pages.bin"));
  // Hashing the file must give the same 20 bytes as hashing its 10000 bytes in memory with Sha1Of.
  EXPECT_EQ(Sha1Of(std::string(10000, 'q')), Text(digest));
  RecordingFrame frame;
  EXPECT_FALSE(HashWholeFile(digest, "missing.bin")) << "a missing file has no digest";
}

TEST(DataSignatureTest, OpensslSignaturesVerify)
{
  const std::string key = SignatureFixture("key.msblob"), other = SignatureFixture("other.msblob");
  std::string pkcs1 = SignatureFixture("signed.sig");
  // These sizes pin the form of the build-time fixtures. A 128-byte signature matches a 1024-bit
  // RSA key.
  ASSERT_EQ(148u, key.size()) << "made at build time by openssl";
  ASSERT_EQ(148u, other.size());
  ASSERT_EQ(128u, pkcs1.size());
  ByteArray digest;
  ASSERT_TRUE(HashWholeFile(digest, (std::string(GS_TEST_BINARY_DIR) + "/signatures/signed.txt").c_str()));
  // openssl writes the signature in PKCS #1 big-endian order. The verifier takes the reversed,
  // CryptoAPI byte order, so all 128 bytes are reversed; the refused "PKCS #1 byte order" case
  // shows the unreversed form fails.
  std::string cryptoApi(pkcs1.rbegin(), pkcs1.rend());

  DataSignature signature;
  signature.key.name = "test key";
  signature.key.blob = Bytes(key);
  signature.signature1 = Bytes(cryptoApi);
  // With a version-1 record, level 0 checks signature1 against the digest.
  EXPECT_TRUE(VerifyDataSignature(digest, signature, 0));

  RecordingFrame quiet;
  struct Case
  {
    const char *name;
    std::string blob, signature;
    ByteArray digest;
  };
  // Each refused case changes a single input: bit 0 of signature byte 40, bit 7 of the digest's
  // first byte, the digest cut from 20 to 19 bytes, another key, or an empty key or signature.
  std::string flipped = cryptoApi;
  flipped[40] = static_cast<char>(flipped[40] ^ 0x01);
  ByteArray otherDigest = digest;
  otherDigest[0] = static_cast<unsigned char>(otherDigest[0] ^ 0x80);
  ByteArray shortDigest = digest;
  shortDigest.Resize(19);
  const Case refused[] = {
    {"a flipped byte", key, flipped, digest},
    {"the wrong key", other, cryptoApi, digest},
    {"PKCS #1 byte order", key, pkcs1, digest},
    {"another digest", key, cryptoApi, otherDigest},
    {"a digest of 19 bytes", key, cryptoApi, shortDigest},
    {"no key", "", cryptoApi, digest},
    {"no signature", key, "", digest},
  };
  for (const Case &c : refused)
  {
    DataSignature bad;
    bad.key.blob = Bytes(c.blob);
    bad.signature1 = Bytes(c.signature);
    EXPECT_FALSE(VerifyDataSignature(c.digest, bad, 0)) << c.name;
  }

  // Version 2: level 2 checks signature 3, the other levels signature 2.
  DataSignature two;
  two.key.blob = Bytes(key);
  two.version = 2;
  two.signature2 = Bytes(cryptoApi);
  two.signature3 = Bytes(flipped);
  EXPECT_TRUE(VerifyDataSignature(digest, two, 0));
  EXPECT_TRUE(VerifyDataSignature(digest, two, 1));
  EXPECT_FALSE(VerifyDataSignature(digest, two, 2));
  // After the swap the valid signature sits in signature3. Level 0 now fails and level 2 passes,
  // which shows which field each level reads.
  std::swap(two.signature2, two.signature3);
  EXPECT_FALSE(VerifyDataSignature(digest, two, 0));
  EXPECT_TRUE(VerifyDataSignature(digest, two, 2));
  two.version = 3;
  EXPECT_FALSE(VerifyDataSignature(digest, two, 2)) << "unknown versions never verify";
}
