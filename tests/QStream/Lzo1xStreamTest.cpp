// Lzo1xDecompressStream against the LZO library's own compressors and safe decompressor.
#include <gtest/gtest.h>

#include <lzo/lzo1x.h>
#include <string>
#include <vector>

#include "El/QStream/lzo1xStream.hpp"
#include "streamTestSupport.hpp"

namespace
{
// Packs `plain` with lzo1x_999 when `best` and with lzo1x_1 otherwise. The output buffer has room
// for the library's worst-case growth on incompressible input, size + size / 16 + 67; for example,
// 100 bytes gets 173.
std::string Pack(const std::string &plain, bool best)
{
  EXPECT_EQ(LZO_E_OK, lzo_init());
  // The work memory is sized for lzo1x_999 and is also handed to lzo1x_1.
  std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
  std::vector<unsigned char> packed(plain.size() + plain.size() / 16 + 67);
  lzo_uint size = 0;
  const unsigned char *in = reinterpret_cast<const unsigned char *>(plain.data());
  int result = best ? lzo1x_999_compress(in, plain.size(), packed.data(), &size, work.data())
                    : lzo1x_1_compress(in, plain.size(), packed.data(), &size, work.data());
  EXPECT_EQ(LZO_E_OK, result);
  return std::string(reinterpret_cast<char *>(packed.data()), size);
}

/// Decodes with the stream decoder; `consumed` is the read position afterwards.
int Unpack(const std::string &packed, int capacity, std::string &plain, int &consumed)
{
  QIStrStream in(packed.data(), static_cast<int>(packed.size()));
  // The one extra byte keeps out.data() a real buffer even when `capacity` is 0. Only `capacity`
  // bytes are offered to the decoder.
  std::vector<unsigned char> out(static_cast<size_t>(capacity) + 1);
  // `length` goes in as the room on offer and is read back afterwards as the count of decoded
  // bytes, which is why `plain` is cut to it.
  int length = capacity;
  int result = Lzo1xDecompressStream(in, out.data(), length);
  plain.assign(reinterpret_cast<char *>(out.data()), static_cast<size_t>(length));
  // The read position lets tests check that decoding stops right after the end marker.
  consumed = in.TellG();
  return result;
}

// Builds `size` bytes of data that compresses well, driven by a linear congruential generator.
// About one step in three appends one pseudo-random byte. Once the text holds more than 10 bytes,
// the other steps copy up to 299 bytes starting in its first half; before that they append "seed".
std::string Sample(int size, unsigned seed)
{
  std::string text;
  unsigned state = seed;
  while (static_cast<int>(text.size()) < size)
  {
    state = state * 1103515245u + 12345u;
    if ((state >> 16) % 3 == 0) text += static_cast<char>(state >> 8);
    else if (text.size() > 10) text += text.substr((state >> 8) % text.size() / 2, (state >> 20) % 300);
    else text += "seed";
  }
  // The last copy can run past `size`, so the text is cut back to it.
  text.resize(static_cast<size_t>(size));
  return text;
}
}

// For every size, both compressors and three kinds of input (mixed, PatternBytes, one repeated
// byte), the stream decoder must rebuild the input exactly. The library's safe decoder must agree
// on the same packed bytes.
TEST(Lzo1xStreamTest, DecodesWhatTheLibraryPacks)
{
  for (int size : {1, 2, 3, 4, 17, 18, 100, 4096, 49152, 49153, 70000, 300000})
  {
    for (bool best : {true, false})
    {
      for (const std::string &plain : {Sample(size, static_cast<unsigned>(size)), PatternBytes(size), std::string(static_cast<size_t>(size), 'z')})
      {
        std::string packed = Pack(plain, best);
        std::string decoded;
        int consumed = 0;
        // "after" puts extra bytes behind the packed data; the `consumed` check below shows that
        // the decoder stops at the end marker and leaves them unread.
        ASSERT_EQ(LZO_E_OK, Unpack(packed + "after", size, decoded, consumed)) << size << " best " << best;
        EXPECT_EQ(plain, decoded) << size;
        EXPECT_EQ(static_cast<int>(packed.size()), consumed) << "the input stops after the end marker";

        std::vector<unsigned char> safe(plain.size());
        lzo_uint safeLength = safe.size();
        ASSERT_EQ(LZO_E_OK, lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                                                  safe.data(), &safeLength, nullptr));
        EXPECT_EQ(plain, std::string(reinterpret_cast<char *>(safe.data()), safeLength));
      }
    }
  }
}

TEST(Lzo1xStreamTest, FailuresTable)
{
  std::string plain = Sample(20000, 3);
  std::string packed = Pack(plain, true);
  // The 20000-byte sample gives an output one byte too small, no room at all, a cut at the halfway
  // point and a cut of only the last byte. Together with a hand-made three-byte input and an empty
  // input, each case must return its own LZO error code.
  struct Case
  {
    const char *name;
    std::string packed;
    int capacity;
    int expected;
  } cases[] = {
    {"output too small", packed, 19999, LZO_E_OUTPUT_OVERRUN},
    {"no room at all", packed, 0, LZO_E_OUTPUT_OVERRUN},
    {"match before the start", std::string("\x11\x04\x00", 3), 100, LZO_E_LOOKBEHIND_OVERRUN},
    {"truncated", packed.substr(0, packed.size() / 2), 20000, LZO_E_INPUT_OVERRUN},
    {"end marker cut", packed.substr(0, packed.size() - 1), 20000, LZO_E_INPUT_OVERRUN},
    {"empty input", "", 100, LZO_E_INPUT_OVERRUN},
  };
  for (const Case &c : cases)
  {
    std::string decoded;
    int consumed = 0;
    EXPECT_EQ(c.expected, Unpack(c.packed, c.capacity, decoded, consumed)) << c.name;
    // Whatever the error, the decoder never reports more bytes than the room it was given.
    EXPECT_LE(static_cast<int>(decoded.size()), c.capacity) << c.name;
  }
}

// Each round builds 1 to 246 random bytes (1 + round % 50 * 5) and offers 1 + 3 * round bytes of
// output. Rounds that fail to decode are skipped; every success must be matched byte for byte by
// the safe decoder.
TEST(Lzo1xStreamTest, GarbageNeverLeavesTheBuffers)
{
  // Run under the sanitizers; what decodes must agree with the library's safe decompressor.
  ASSERT_EQ(LZO_E_OK, lzo_init());
  unsigned state = 11;
  for (int round = 0; round < 400; round++)
  {
    std::string garbage(static_cast<size_t>(1 + round % 50 * 5), '\0');
    for (char &c : garbage)
    {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 16);
    }
    // The first byte cycles through 0 to 39 across rounds, so each kind of opening instruction is
    // tried.
    garbage[0] = static_cast<char>(round % 40); // every kind of first instruction
    std::string decoded;
    int consumed = 0;
    int capacity = 1 + round * 3;
    if (Unpack(garbage, capacity, decoded, consumed) != LZO_E_OK) continue;
    std::vector<unsigned char> safe(static_cast<size_t>(capacity));
    lzo_uint safeLength = safe.size();
    // Only the `consumed` prefix goes to the safe decoder, so it sees exactly the input the stream
    // decoder used.
    EXPECT_EQ(LZO_E_OK, lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(garbage.data()),
                                              static_cast<lzo_uint>(consumed), safe.data(), &safeLength, nullptr));
    EXPECT_EQ(decoded, std::string(reinterpret_cast<char *>(safe.data()), safeLength));
  }
}

// Each hand-made input is run through both decoders with 10 bytes of room. Both must return the
// expected code, and on success the stream decoder must have read the whole input.
TEST(Lzo1xStreamTest, LongLengthsAreReadWholeAsTheSafeDecoderReadsThem)
{
  // An M4 instruction (16) with an extended length whose zero bytes run past the output's
  // capacity: the bytes after the length are the instruction's distance.
  ASSERT_EQ(LZO_E_OK, lzo_init());
  struct Case
  {
    const char *name;
    std::string packed;
    int expected;
  } cases[] = {
    {"end marker after a long length", std::string("\x10\x00\x00\x05\x00\x00", 6), LZO_E_OK},
    {"end marker after a longer length", std::string("\x10\x00\x00\x00\x00\x01\x00\x00", 8), LZO_E_OK},
    {"match before the start after a long length", std::string("\x10\x00\x00\x00\x05\x04\x00", 7), LZO_E_LOOKBEHIND_OVERRUN},
    {"literal run longer than the output", std::string("\x00\x00\x00\x07", 4) + std::string(600, 'a'), LZO_E_OUTPUT_OVERRUN},
    {"length cut by the end of the input", std::string("\x10\x00\x00", 3), LZO_E_INPUT_OVERRUN},
  };
  const int capacity = 10;
  for (const Case &c : cases)
  {
    std::string decoded;
    int consumed = 0;
    EXPECT_EQ(c.expected, Unpack(c.packed, capacity, decoded, consumed)) << c.name;
    std::vector<unsigned char> safe(capacity);
    lzo_uint safeLength = safe.size();
    int reference = lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(c.packed.data()), c.packed.size(),
                                          safe.data(), &safeLength, nullptr);
    EXPECT_EQ(c.expected, reference) << c.name << ": the safe decoder";
    if (c.expected == LZO_E_OK)
    {
      EXPECT_EQ(static_cast<int>(c.packed.size()), consumed) << c.name;
    }
  }
}
