// Tests of the signscript tool with the build's script key: the record it writes verifies over
// the signed bytes with the key built into the setup program, and over nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "El/QStream/dataSignature.hpp"
#include "Setup/Setup/Script/scriptPublicKey.hpp"

namespace
{
// Opened in binary mode and truncated, so a byte-order mark and CR LF are written exactly and no
// bytes from an earlier run remain.
void WriteFile(const std::string &name, const std::string &bytes)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A failed `GetResult` fails the test, and an empty digest is then returned.
ByteArray Sha1Of(const std::string &bytes)
{
  Sha1Calculator sha;
  sha.Add(bytes.data(), static_cast<int>(bytes.size()));
  ByteArray digest;
  EXPECT_TRUE(sha.GetResult(digest));
  return digest;
}

/// Whether signature 1 of `record` verifies over `bytes` with the built-in key, as the setup
/// program checks its script (version 1 makes VerifyDataSignature take signature 1).
bool VerifiesWithBuiltInKey(const DataSignature &record, const std::string &bytes)
{
  // The test works on a copy with the key blob replaced by the built-in key, so the record is
  // checked against that key whatever key it names.
  DataSignature check = record;
  check.key.blob.Resize(ScriptPublicKeySize);
  std::memcpy(check.key.blob.Data(), ScriptPublicKey, ScriptPublicKeySize);
  check.version = 1;
  return VerifyDataSignature(Sha1Of(bytes), check, 0);
}
} // namespace

TEST(SignScriptTest, SignatureVerifiesWithTheBuiltInKey)
{
  // With no key configured the tool cannot be run, so the test is skipped instead of failing.
  if (std::string(SETUP_SCRIPT_SIGNING_KEY).empty()) GTEST_SKIP() << "the build has no signing key for its script key";
  const std::string script = "\xEF\xBB\xBF" "A:Game\r\nL:1000\r\n";
  WriteFile("signed.dat", script);
  // Removes any earlier record, so the load below reads only what this run wrote.
  std::remove("signed.dat.vxsign");
  std::string command = std::string(GS_TOOLS_DIR) + "/signscript " + SETUP_SCRIPT_SIGNING_KEY + " signed.dat";
  ASSERT_EQ(0, std::system(command.c_str())) << command;

  DataSignature record;
  ASSERT_TRUE(record.Load("signed.dat.vxsign"));
  // The tool writes version 2 and fills only `signature1`. 128 bytes is the signature size of a
  // 1024-bit RSA key.
  EXPECT_EQ(2, record.version);
  EXPECT_STREQ("scriptKey", record.key.name);
  ASSERT_EQ(ScriptPublicKeySize, record.key.blob.Size());
  EXPECT_EQ(0, std::memcmp(record.key.blob.Data(), ScriptPublicKey, ScriptPublicKeySize)) << "the record names its key";
  EXPECT_EQ(128, record.signature1.Size());
  EXPECT_EQ(0, record.signature2.Size());
  EXPECT_EQ(0, record.signature3.Size());

  EXPECT_TRUE(VerifiesWithBuiltInKey(record, script));
  std::string changed = script;
  // Byte 5 is the "G" of "Game" (after three mark bytes, "A" and ":"). Flipping its low bit turns
  // it into "F".
  changed[5] ^= 1;
  EXPECT_FALSE(VerifiesWithBuiltInKey(record, changed)) << "a changed byte";
  // Dropping the first three bytes removes the byte-order mark, and the signature no longer
  // verifies.
  EXPECT_FALSE(VerifiesWithBuiltInKey(record, script.substr(3))) << "the byte-order mark is signed too";
}

TEST(SignScriptTest, RefusesWhatItCannotSign)
{
  WriteFile("notakey.pem", "not a key");
  WriteFile("plain.dat", "A:Game\r\n");
  std::string tool = std::string(GS_TOOLS_DIR) + "/signscript ";
  // The three calls cover a file that is not a key, a key file that does not exist, and a missing
  // file to sign.
  EXPECT_NE(0, std::system((tool + "notakey.pem plain.dat 2>/dev/null").c_str()));
  EXPECT_NE(0, std::system((tool + "missing.pem plain.dat 2>/dev/null").c_str()));
  EXPECT_NE(0, std::system((tool + "notakey.pem 2>/dev/null").c_str()));
  // None of the refusals may leave a record behind.
  EXPECT_FALSE(std::ifstream("plain.dat.vxsign").is_open());
}

TEST(SignScriptTest, RefusesAKeyTheSetupProgramCannotVerifyWith)
{
  // The setup program checks with the blob of a 1024-bit key, whose exponent field has 32 bits.
  struct Case
  {
    const char *name;
    const char *make; ///< the openssl options that make the key
    const char *reason;
  } cases[] = {
    {"bits512", "-pkeyopt rsa_keygen_bits:512", "an RSA key of 512 bits"},
    {"bits2048", "-pkeyopt rsa_keygen_bits:2048", "an RSA key of 2048 bits"},
    {"wideExponent", "-pkeyopt rsa_keygen_bits:1024 -pkeyopt rsa_keygen_pubexp:4294967297", "public exponent has 33 bits"},
  };
  WriteFile("plain.dat", "A:Game\r\n");
  for (const Case &c : cases)
  {
    std::string key = std::string(c.name) + ".pem";
    std::string make = "openssl genpkey -algorithm RSA " + std::string(c.make) + " -out " + key + " 2>/dev/null";
    ASSERT_EQ(0, std::system(make.c_str())) << make;
    // Removes any record from an earlier case, so the check at the end of the loop sees only this
    // case's output.
    std::remove("plain.dat.vxsign");
    std::string command = std::string(GS_TOOLS_DIR) + "/signscript " + key + " plain.dat 2>err.txt";
    int status = std::system(command.c_str());
    // The tool must exit normally with status 1, not end by a signal or with some other code.
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(1, WEXITSTATUS(status)) << c.name;
    std::ifstream err("err.txt");
    // Reads all of stderr, so the test can check that the refusal names its reason.
    std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, said.find(c.reason)) << c.name << ": " << said;
    EXPECT_FALSE(std::ifstream("plain.dat.vxsign").is_open()) << c.name;
  }
}
