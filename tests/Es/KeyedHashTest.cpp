// Tests of the keyed name hash: SipHash-2-4 against its published vectors, case folding, and the
// key drawn for the process.
#include "Es/Containers/keyedHash.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Es/Framework/osRandom.hpp"

namespace
{
/// The key of the published vectors: bytes 00 01 ... 0f.
constexpr HashKey VectorKey = {0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};

/// The message of the published vectors of length n: bytes 00 01 ... n-1.
std::string VectorMessage(size_t n)
{
  std::string message;
  for (size_t i = 0; i < n; ++i) message += static_cast<char>(i);
  return message;
}
} // namespace

TEST(KeyedHashTest, PublishedVectors)
{
  struct { size_t length; uint64_t hash; } cases[] = {
    {0, 0x726fdb47dd0e0e31ull},  // the tail word alone
    {15, 0xa129ca6149be45e5ull}, // one whole word and a tail of seven bytes
  };
  for (const auto &c : cases)
  {
    std::string message = VectorMessage(c.length);
    EXPECT_EQ(c.hash, SipHash24(VectorKey, message.data(), message.size())) << c.length;
  }
}

TEST(KeyedHashTest, FoldingHashesUpperCaseAsLowerCase)
{
  struct { const char *text; const char *folded; } cases[] = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
    {"Data\\Bank.PBO", "data\\bank.pbo"},
    {"@[`{\xC1", "@[`{\xC1"}, // the neighbours of the letters and bytes above 0x7F stay
  };
  for (const auto &c : cases)
  {
    size_t n = std::strlen(c.text);
    uint64_t folded = SipHash24(VectorKey, c.folded, n);
    EXPECT_EQ(folded, SipHash24(VectorKey, c.text, n, true)) << c.text;
    EXPECT_EQ(std::strcmp(c.text, c.folded) == 0, folded == SipHash24(VectorKey, c.text, n)) << c.text;
    EXPECT_EQ(KeyedStringHash(c.folded), KeyedStringHashNoCase(c.text)) << c.text;
  }
}

TEST(KeyedHashTest, ProcessKeyIsDrawnOnceAndUsed)
{
  const HashKey &key = ProcessHashKey();
  EXPECT_EQ(&key, &ProcessHashKey());
  EXPECT_FALSE(key.k0 == 0 && key.k1 == 0);
  const char *text = "config.cpp";
  uint64_t full = SipHash24(key, text, std::strlen(text));
  EXPECT_EQ(static_cast<unsigned>(full ^ full >> 32), KeyedStringHash(text));
  EXPECT_EQ(KeyedStringHash(text), KeyedHash(text, std::strlen(text)));

  EXPECT_EQ(KeyedStringHash(text), KeyedTextHasher()(std::string(text)));
  std::wstring wide = L"config.cpp";
  EXPECT_EQ(KeyedHash(wide.data(), wide.size() * sizeof(wchar_t)), KeyedTextHasher()(wide)) << "all bytes of each char";

  // Two draws of the generator differ (a generator answering a constant would give every
  // process the same key).
  unsigned char a[16] = {}, b[16] = {};
  ASSERT_TRUE(OsRandomBytes(a, sizeof(a)));
  ASSERT_TRUE(OsRandomBytes(b, sizeof(b)));
  EXPECT_NE(0, std::memcmp(a, b, sizeof(a)));
}
