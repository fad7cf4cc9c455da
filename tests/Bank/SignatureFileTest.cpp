// FindSignatureFile and FindSignatureFileCached: a bank's signature files beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "El/QStream/fileFind.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "El/QStream/signatureFile.hpp"
#include "bankTestSupport.hpp"

namespace
{
// Copies the blob's characters without the terminating zero, so the blob holds exactly strlen
// bytes.
SignatureKey Key(const char *name, const char *blob)
{
  SignatureKey key;
  key.name = name;
  key.blob.Copy(reinterpret_cast<const unsigned char *>(blob), static_cast<int>(std::strlen(blob)));
  return key;
}

// Serializes the signature with SerializeBin into memory and writes those bytes unchanged, so the
// file holds exactly what the loader is expected to read back.
void WriteSignature(const std::string &path, const SignatureKey &key, int version)
{
  DataSignature signature;
  signature.key = key;
  signature.version = version;
  QOStrStream out;
  SerializeBinStream f(&out);
  signature.SerializeBin(f);
  QIStreamBufferPos data = out.GetData();
  WriteFile(path, std::string(data.Data(), static_cast<size_t>(data.size)));
}
} // namespace

TEST(SignatureFileTest, FindsSignaturesByNameKeyAndVersion)
{
  CreateFolder("sigs");
  const SignatureKey mine = Key("mykey", "blob one"), other = Key("other", "blob two"), third = Key("third", "blob 3");
  // A signature file is named bank file name, key name, then "vxsign"; the key stored inside is
  // what the search compares.
  WriteSignature("sigs/b.bnk.mykey.vxsign", mine, 2);
  // The bank part in upper case checks that the bank name is matched without case.
  WriteSignature("sigs/B.BNK.other.vxsign", other, 1);
  WriteSignature("sigs/b.bnk.vxsign", third, 2); // no key part: not a signature file of b.bnk
  // bb.bnk ends with "b.bnk" but belongs to another bank, so its file must not count for b.bnk.
  WriteSignature("sigs/bb.bnk.third.vxsign", third, 2);

  struct Case
  {
    const char *name;
    SignatureKey accepted;
    int minimumVersion;
    bool found;
  };
  // Each case accepts a single key; a file counts only if its key has the same name and blob and
  // its version is at least the minimum, and the last case shows that a matching name alone is not
  // enough.
  const Case cases[] = {
    {"own key", mine, 2, true},
    {"name in another case", other, 1, true},
    {"version below the minimum", other, 2, false},
    {"file without a key part, or of another bank", third, 1, false},
    {"same name, other blob", Key("mykey", "blob two"), 1, false},
  };
  for (const Case &c : cases)
  {
    AutoArray<SignatureKey> accepted;
    accepted.Append(c.accepted);
    DataSignature found;
    // The bank path uses a backslash while the files were written with a slash.
    EXPECT_EQ(c.found, FindSignatureFile(found, "sigs\\b.bnk", accepted, c.minimumVersion)) << c.name;
    if (c.found)
    {
      // On success the key read from the file is returned in found, and it must be the accepted
      // key.
      EXPECT_TRUE(IsSameSignatureKey(c.accepted, found.key)) << c.name;
    }
  }
}

TEST(SignatureFileTest, CachedSearchKeepsTheKeyNames)
{
  CreateFolder("cached");
  // The first search below must see the folder without this file, otherwise the check after
  // writing it later would not show the cache.
  std::remove("cached/v.bnk.c.vxsign"); // left by an earlier run
  // Two key names that differ only in case, each in its own file.
  WriteSignature("cached/v.bnk.a.vxsign", Key("Alpha", "1"), 1);
  WriteSignature("cached/v.bnk.b.vxsign", Key("alpha", "2"), 1);
  auto has = [](const char *name) {
    AutoArray<RString> names;
    names.Append(RString(name));
    // The cached search takes key names only; neither blob nor version is compared.
    return FindSignatureFileCached("cached\\v.bnk", names);
  };
  // "ALPHA" matches "Alpha" or "alpha" without regard to case.
  EXPECT_TRUE(has("ALPHA"));
  EXPECT_FALSE(has("beta"));
  WriteSignature("cached/v.bnk.c.vxsign", Key("beta", "3"), 1);
  EXPECT_FALSE(has("beta")) << "a bank's folder is searched once";
  // An empty list of names never matches, even with signature files present.
  EXPECT_FALSE(FindSignatureFileCached("cached\\v.bnk", AutoArray<RString>()));
}
