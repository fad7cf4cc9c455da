// Tests of the signscript tool with the build's script key: the record it writes verifies over
// the signed bytes with the key built into the setup program, and over nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "El/QStream/dataSignature.hpp"
#include "Setup/Setup/Script/scriptPublicKey.hpp"

namespace
{
void WriteFile(const std::string &name, const std::string &bytes)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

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
  DataSignature check = record;
  check.key.blob.Resize(ScriptPublicKeySize);
  std::memcpy(check.key.blob.Data(), ScriptPublicKey, ScriptPublicKeySize);
  check.version = 1;
  return VerifyDataSignature(Sha1Of(bytes), check, 0);
}
} // namespace

TEST(SignScriptTest, SignatureVerifiesWithTheBuiltInKey)
{
  if (std::string(SETUP_SCRIPT_SIGNING_KEY).empty()) GTEST_SKIP() << "the build has no signing key for its script key";
  const std::string script = "\xEF\xBB\xBF" "A:Game\r\nL:1000\r\n";
  WriteFile("signed.dat", script);
  std::remove("signed.dat.vxsign");
  std::string command = std::string(GS_TOOLS_DIR) + "/signscript " + SETUP_SCRIPT_SIGNING_KEY + " signed.dat";
  ASSERT_EQ(0, std::system(command.c_str())) << command;

  DataSignature record;
  ASSERT_TRUE(record.Load("signed.dat.vxsign"));
  EXPECT_EQ(2, record.version);
  EXPECT_STREQ("scriptKey", record.key.name);
  ASSERT_EQ(ScriptPublicKeySize, record.key.blob.Size());
  EXPECT_EQ(0, std::memcmp(record.key.blob.Data(), ScriptPublicKey, ScriptPublicKeySize)) << "the record names its key";
  EXPECT_EQ(128, record.signature1.Size());
  EXPECT_EQ(0, record.signature2.Size());
  EXPECT_EQ(0, record.signature3.Size());

  EXPECT_TRUE(VerifiesWithBuiltInKey(record, script));
  std::string changed = script;
  changed[5] ^= 1;
  EXPECT_FALSE(VerifiesWithBuiltInKey(record, changed)) << "a changed byte";
  EXPECT_FALSE(VerifiesWithBuiltInKey(record, script.substr(3))) << "the byte-order mark is signed too";
}

TEST(SignScriptTest, RefusesWhatItCannotSign)
{
  WriteFile("notakey.pem", "not a key");
  WriteFile("plain.dat", "A:Game\r\n");
  std::string tool = std::string(GS_TOOLS_DIR) + "/signscript ";
  EXPECT_NE(0, std::system((tool + "notakey.pem plain.dat 2>/dev/null").c_str()));
  EXPECT_NE(0, std::system((tool + "missing.pem plain.dat 2>/dev/null").c_str()));
  EXPECT_NE(0, std::system((tool + "notakey.pem 2>/dev/null").c_str()));
  EXPECT_FALSE(std::ifstream("plain.dat.vxsign").is_open());
}
