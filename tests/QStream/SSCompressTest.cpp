// SSCompress: exact LZSS byte vectors, round trips at the window edges, damaged data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "El/QStream/qOStream.hpp"
#include "El/QStream/ssCompress.hpp"
#include "streamTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// A fresh coder for each call, so no state from an earlier block affects the bytes. All of the
// output stream is returned.
std::string Encode(const std::string &plain)
{
  std::unique_ptr<SSCompress> coder(new SSCompress);
  QOStrStream out;
  coder->EncodeBlock(out, plain.data(), static_cast<int>(plain.size()));
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}

// The output is sized to plainSize, with a negative size taken as 0. The result is whatever
// DecodeMemory reports.
bool Decode(const std::string &packed, int plainSize, std::string &plain)
{
  std::unique_ptr<SSCompress> coder(new SSCompress);
  plain.assign(static_cast<size_t>(plainSize > 0 ? plainSize : 0), '\0');
  return coder->DecodeMemory(&plain[0], plainSize, packed.data(), static_cast<int>(packed.size()));
}

/// Text with long repeats, short repeats and runs: every kind of item.
std::string MixedText(int size)
{
  std::string text;
  unsigned state = 1;
  while (static_cast<int>(text.size()) < size)
  {
    state = state * 1103515245u + 12345u;
    switch ((state >> 16) % 4)
    {
      case 0: text += "window "; break;
      case 1: text += static_cast<char>(state >> 8); break;
      case 2: text.append((state >> 20) % 40, ' '); break;
      default: text += text.substr(text.size() / 2, (state >> 12) % 30); break;
    }
  }
  text.resize(static_cast<size_t>(size));
  return text;
}
}

TEST(SSCompressTest, ExactVectors)
{
  struct Case
  {
    const char *name;
    std::string plain;
    std::string packed;
  } cases[] = {
    {"abc", "abc", std::string("\x07" "abc" "\x26\x01\x00\x00", 8)},
    {"empty", "", ""},
    {"one byte", "\xFF", std::string("\x01\xFF\xFF\x00\x00\x00", 6)},
    // 18 spaces: one match of 18 against the pre-filled window (at 4060, distance 18).
    {"spaces", std::string(18, ' '), std::string("\x00\x12\x0F" "\x40\x02\x00\x00", 7)},
  };
  for (const Case &c : cases) EXPECT_EQ(c.packed, Encode(c.plain)) << c.name;
}

TEST(SSCompressTest, RunOfSpacesMatchesThePrefilledWindow)
{
  std::string packed = Encode(std::string(100, ' '));
  ASSERT_GT(packed.size(), 3u);
  // 100 spaces fit in under 20 bytes only because they match bytes already in the window before
  // any input.
  EXPECT_EQ(0, packed[0] & 1) << "the first item is a match";
  EXPECT_LT(packed.size(), 20u);
  std::string plain;
  ASSERT_TRUE(Decode(packed, 100, plain));
  EXPECT_EQ(std::string(100, ' '), plain);
}

TEST(SSCompressTest, RoundTripsAtTheWindowEdges)
{
  // Sizes sit on either side of each edge value. Each size is tried with repetitive text, a byte
  // pattern and a single repeated letter.
  for (int size : {1, 2, 17, 18, 19, 4077, 4078, 4079, 4095, 4096, 4097, 4113, 8191, 8192, 8193, 70000})
  {
    for (const std::string &plain : {MixedText(size), PatternBytes(size), std::string(static_cast<size_t>(size), 'a')})
    {
      std::string packed = Encode(plain);
      std::string decoded;
      ASSERT_TRUE(Decode(packed, size, decoded)) << size;
      EXPECT_EQ(plain, decoded) << size;
    }
  }
}

TEST(SSCompressTest, StreamAndSkipForms)
{
  std::string plain = MixedText(20000);
  std::string exact = Encode(plain);
  std::unique_ptr<SSCompress> coder(new SSCompress);

  QIStrStream in(exact.data(), static_cast<int>(exact.size()));
  QOStrStream out;
  // The stream form must rebuild the same 20000 bytes as the memory form.
  ASSERT_TRUE(coder->DecodeToStream(out, 20000, in));
  EXPECT_EQ(plain, std::string(out.GetData().Data(), 20000));

  QIStrStream skipped(exact.data(), static_cast<int>(exact.size()));
  // Skip must stop exactly at the end of the packed bytes, leaving the stream ready for whatever
  // follows.
  EXPECT_TRUE(coder->Skip(20000, skipped));
  EXPECT_EQ(static_cast<int>(exact.size()), skipped.TellG());

  QIStrStream source(plain.data(), 20000);
  QOStrStream coded;
  // Encoding from a stream must give the very bytes EncodeBlock gives.
  coder->Encode(coded, source);
  EXPECT_EQ(exact, std::string(coded.GetData().Data(), static_cast<size_t>(coded.GetData().size)));

  QIStrStream nothing("", 0);
  // With a plain size of 0 the null output is never written to, and the call succeeds.
  EXPECT_TRUE(coder->Decode(nullptr, 0, nothing));
  EXPECT_EQ(0, nothing.TellG());
  EXPECT_FALSE(nothing.Eof()) << "nothing is read for a plain size of 0";
}

TEST(SSCompressTest, FailuresTable)
{
  std::string plain = MixedText(3000);
  std::string packed = Encode(plain);
  std::string badSum = packed;
  // Flipping the lowest bit of the last byte damages the trailing checksum only.
  badSum[badSum.size() - 1] ^= 1;
  struct Case
  {
    const char *name;
    std::string packed;
    int plainSize;
    const char *message;
  } cases[] = {
    {"truncated data", packed.substr(0, packed.size() / 2), 3000, "LZW: stream read failed"},
    {"missing checksum", packed.substr(0, packed.size() - 4), 3000, "LZW: end of stream"},
    {"bad checksum", badSum, 3000, "Checksum"},
    {"abc read as 2", std::string("\x07" "abc" "\x26\x01\x00\x00", 8), 2, "Checksum"},
    {"match past the size", Encode(std::string(18, ' ')), 10, "LZW overflow"},
    {"size above the data", Encode("abc"), 5, "LZW overflow"}, // the checksum read as a match
    {"nothing at all", "", 5, "LZW: stream read failed"},
  };
  // Each damaged input must make decoding fail with exactly one message. The message must name the
  // decoder's source file and carry ") : " followed by the case's text.
  for (const Case &c : cases)
  {
    RecordingFrame frame;
    std::string decoded;
    EXPECT_FALSE(Decode(c.packed, c.plainSize, decoded)) << c.name;
    std::vector<std::string> texts = frame.Texts();
    ASSERT_EQ(1u, texts.size()) << c.name;
    EXPECT_NE(std::string::npos, texts[0].find(std::string(") : ") + c.message)) << c.name << ": " << texts[0];
    EXPECT_NE(std::string::npos, texts[0].find("ssDecompress.cpp(")) << texts[0];
  }
}

TEST(SSCompressTest, GarbageNeverLeavesTheBuffers)
{
  // Run under the sanitizers: whatever the input, decoding stays inside its buffers.
  RecordingFrame frame;
  // A fixed seed keeps the garbage the same on every run. Inputs of 1 + 7r bytes are asked for 1 +
  // 13r plain bytes, so the requested size soon exceeds the input. Both the memory decoder and
  // Skip run on each input, and their results are ignored.
  unsigned state = 7;
  for (int round = 0; round < 300; round++)
  {
    std::string garbage(static_cast<size_t>(1 + round * 7), '\0');
    for (char &c : garbage)
    {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 16);
    }
    std::string decoded;
    Decode(garbage, 1 + round * 13, decoded);
    std::unique_ptr<SSCompress> coder(new SSCompress);
    QIStrStream in(garbage.data(), static_cast<int>(garbage.size()));
    coder->Skip(1 + round * 13, in);
  }
}
