// Tests of the decoders of ".gz" and ".xz" volume entries that the copy worker keeps from item
// to item: each entry decodes as if its decoder were new, whatever the entries before it did.
#include "Setup/Setup/Copy/packedEntryDecoders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/Setup/packedBytes.hpp"

namespace
{
const std::string Text = "The quick brown fox jumps over the lazy dog.\n";
constexpr size_t Never = std::string::npos;

/// An entry's packed bytes, given in reads of at most `step` bytes; a read at or after
/// `failAt` fails.
class EntryInput : public ICopyInput
{
public:
  EntryInput(std::string bytes, size_t failAt, size_t step) : _bytes(std::move(bytes)), _failAt(failAt), _step(step) {}

  int Read(void *buffer, int size) override
  {
    if (_position >= _failAt) return -1;
    size_t n = std::min({static_cast<size_t>(size), _step, _bytes.size() - _position, _failAt - _position});
    std::copy_n(_bytes.data() + _position, n, static_cast<char *>(buffer));
    _position += n;
    return static_cast<int>(n);
  }

private:
  std::string _bytes;
  size_t _failAt;
  size_t _step;
  size_t _position = 0;
};

/// Everything `input` gives in the worker's 256 KB blocks, then "(error)" when a read failed.
std::string ReadAll(ICopyInput &input)
{
  std::vector<char> block(262144);
  std::string all;
  for (;;)
  {
    int read = input.Read(block.data(), static_cast<int>(block.size()));
    if (read < 0) return all + "(error)";
    if (read == 0) return all;
    all.append(block.data(), static_cast<size_t>(read));
  }
}

/// `bytes` with the byte at `offset` changed.
std::string Damaged(std::string bytes, size_t offset)
{
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x55);
  return bytes;
}

/// How reading an entry ends.
enum class Ends
{
  Whole,       ///< all of the data, then the end
  AfterPrefix, ///< a prefix of the data (at least goodBytes of it), then a failed read
  Failing,     ///< some bytes (xz checks a block only at its end), then a failed read
};

/// One entry: its name and packed bytes, the data they hold, how reading them ends, where the
/// input fails and the input's step.
struct EntryCase
{
  const char *name;
  std::string bytes;
  std::string data;
  Ends ends = Ends::Whole;
  size_t goodBytes = 0;
  size_t failAt = Never;
  size_t step = Never;
};
} // namespace

TEST(PackedEntryDecodersTest, EntriesInARowThroughTheSameDecoders)
{
  // More than one copy block, packed and decoded.
  std::string big = NoisyBytes(700000, 21);
  std::string gzip = GzipOf(Text), bigGzip = GzipOf(big), xz = XzOf(Text), bigXz = XzOf(big);
  ASSERT_GT(bigGzip.size(), 262144u);
  ASSERT_GT(bigXz.size(), 262144u);
  const EntryCase cases[] = {
    {"a.txt.gz", gzip, Text},
    {"big.bin.gz", bigGzip, big},
    // The stored CRC-32 of the member differs: its bytes come, then the error.
    {"crc.gz", Damaged(gzip, gzip.size() - 8), Text, Ends::AfterPrefix, Text.size()},
    {"after-crc.gz", gzip, Text},
    {"cut.gz", bigGzip.substr(0, bigGzip.size() / 2), big, Ends::AfterPrefix},
    {"after-cut.gz", bigGzip, big},
    {"two-members.gz", GzipOf(Text) + GzipOf(big), Text + big},
    {"plain.gz", Text, Text},
    {"empty.gz", "", ""},
    {"small-steps.gz", bigGzip, big, Ends::Whole, 0, Never, 1000},
    {"read-fails.gz", bigGzip, big, Ends::AfterPrefix, 0, 100000},
    {"after-read-fails.gz", gzip, Text},
    {"A.TXT.XZ", xz, Text},
    {"big.bin.xz", bigXz, big},
    // A smaller dictionary than the entry before, then the larger one again.
    {"preset0.xz", XzOf(big, 0), big},
    {"preset6.xz", bigXz, big},
    {"corrupt.xz", Damaged(bigXz, bigXz.size() / 2), big, Ends::Failing},
    {"after-corrupt.xz", bigXz, big},
    {"cut.xz", xz.substr(0, xz.size() - 3), Text, Ends::AfterPrefix},
    {"gzip-named.xz", gzip, "", Ends::AfterPrefix},
    {"after-wrong.xz", xz, Text},
    {"two-streams.xz", xz + bigXz, Text + big},
    {"empty.xz", "", ""},
    {"small-steps.xz", bigXz, big, Ends::Whole, 0, Never, 1000},
    {"read-fails.xz", bigXz, big, Ends::AfterPrefix, 0, 100000},
    {"after-read-fails.xz", xz, Text},
    {"after-xz.gz", gzip, Text},
  };
  CPackedEntryDecoders decoders;
  for (const EntryCase &c : cases)
  {
    std::unique_ptr<ICopyInput> input =
      decoders.Open(std::make_unique<EntryInput>(c.bytes, c.failAt, c.step), c.name);
    std::string read = ReadAll(*input);
    const std::string error = "(error)";
    bool failed = read.size() >= error.size() && read.compare(read.size() - error.size(), error.size(), error) == 0;
    EXPECT_EQ(c.ends != Ends::Whole, failed) << c.name;
    if (failed && c.ends == Ends::AfterPrefix)
    {
      read.resize(read.size() - error.size());
      EXPECT_GE(read.size(), c.goodBytes) << c.name;
      EXPECT_TRUE(c.data.compare(0, read.size(), read) == 0) << c.name << ": the bytes before the error differ";
    }
    else if (!failed)
    {
      EXPECT_TRUE(read == c.data) << c.name << ": " << read.size() << " bytes, expected " << c.data.size();
    }
  }
}

TEST(PackedEntryDecodersTest, OtherNamesAreReadAsTheyAre)
{
  CPackedEntryDecoders decoders;
  for (const char *name : {"a.txt", "a.gzip", "data.gz\\a.txt", "a.xz.bin"})
  {
    auto entry = std::make_unique<EntryInput>(GzipOf(Text), Never, Never);
    ICopyInput *given = entry.get();
    std::unique_ptr<ICopyInput> input = decoders.Open(std::move(entry), name);
    EXPECT_EQ(given, input.get()) << name;
  }
}
