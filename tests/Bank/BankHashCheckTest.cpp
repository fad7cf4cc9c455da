// The bank's digests (QFBank::GHash and its parts) and the stepwise BankHashCheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "El/QStream/bankHashCheck.hpp"
#include "El/QStream/bankList.hpp"
#include "bankTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
// Copies a ByteArray into a string, so that digests compare with EXPECT_EQ against Sha1Of results
// and print readably when they differ.
std::string Text(const ByteArray &bytes)
{
  return std::string(reinterpret_cast<const char *>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

/// A bank with text entries, an entry of an excluded extension ("mdl"), a packed entry and an
/// empty one; `model` is the excluded entry's data.
std::string HashedBank(const std::string &model, const std::string &alpha = "alpha", unsigned char order = 0)
{
  // The "MDL" entry is named in upper case, but DigestsOfABank expects its name in lower case
  // ("sub\\b.mdl") in the names digest. `order` becomes the bank's order byte.
  return BankWriter()
    .Property("prefix", "hp")
    .Stored("a.txt", alpha)
    .Stored("sub\\B.MDL", model)
    .Packed("z.txt", std::string(3000, 'z'))
    .Stored("zero.txt", "")
    .Order(order)
    .Build();
}

/// The stored data of an entry, cut from the bank's bytes.
std::string DataOf(QFBank &bank, const std::string &bytes, const char *name)
{
  const QFBankEntry &entry = bank.FindEntry(name);
  // Cuts the bytes at startOffset and dataSize straight from the raw bank. For the packed z.txt
  // this gives the packed bytes as stored, and the content digest is expected over those bytes.
  return bytes.substr(entry.startOffset, entry.dataSize);
}

/// A bank's bytes with a stretch that cannot be read (a damaged medium): windows there are empty.
class HoledBuffer : public IFileBuffer
{
public:
  HoledBuffer(const std::string &bytes, int holeStart, int holeEnd) : _bytes(bytes), _holeStart(holeStart), _holeEnd(holeEnd) {}
  bool IsError() const override { return false; }
  const char *GetData() const override { return nullptr; }
  int GetSize() const override { return static_cast<int>(_bytes.size()); }
  // With a hole of [10,20): position 5 gives a window of 5 bytes that stops at the hole, position
  // 12 gives an empty window, and position 25 gives everything from 25 to the end. std::max turns
  // a position at or past the end into size 0.
  LSError ReadBuffer(QIStreamBufferPos &out, CountedRef<IFileRequest> &request, int position) override
  {
    out.start = static_cast<uint32_t>(position);
    int end = position < _holeStart ? _holeStart : GetSize();
    out.size = position >= _holeStart && position < _holeEnd ? 0 : std::max(end - position, 0);
    out.buffer = new QIStreamBuffer(out.size);
    if (out.size > 0) std::memcpy(out.buffer->GetData(), _bytes.data() + position, static_cast<size_t>(out.size));
    return LSOK;
  }
  // Answers true at once; data reach the reader only through ReadBuffer.
  bool RequestRange(CountedRef<IFileRequest> &, IFileRequestCallback *, void *, int, int, int) override { return true; }

private:
  std::string _bytes;
  int _holeStart, _holeEnd;
};

/// Runs a check to its end; fails the test when it does not end.
void RunToEnd(BankHashCheck &check)
{
  // Process answers true once the check has ended. The cap of 1000 steps turns a check that never
  // ends into a failure rather than a hung test. ASSERT_LT leaves only RunToEnd, so the calling
  // test goes on.
  for (int steps = 0; !check.Process(); ++steps) ASSERT_LT(steps, 1000) << "the check does not end";
}

/// Lists `bytes` as "<name>.bnk" and answers its index in GBankList.
int ListBank(const std::string &name, const std::string &bytes)
{
  WriteFile(name + ".bnk", bytes);
  // The bank that was just loaded is taken to sit last in GBankList, so its index is Size() - 1. A
  // failed load answers -1.
  QFBank *bank = GBankList.Load("", "", name.c_str(), true, nullptr, nullptr, nullptr);
  return bank ? GBankList.Size() - 1 : -1;
}
} // namespace

TEST(BankHashCheckTest, DigestsOfABank)
{
  const std::string bytes = HashedBank("model");
  MemoryBank memory(bytes);
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  // The stored hash is the bank's last 20 bytes, the size of a SHA-1 digest.
  const std::string stored = bytes.substr(bytes.size() - 20);
  // The names digest runs over a.txt, sub\b.mdl and z.txt in lower case with nothing between them.
  // The excluded entry's name counts, but the empty zero.txt does not.
  const std::string names = Sha1Of("a.txtsub\\b.mdlz.txt");
  // The content digest joins only the stored data of a.txt and z.txt. The MDL entry's data are
  // excluded, and zero.txt has none.
  const std::string content = Sha1Of(DataOf(bank, bytes, "a.txt") + DataOf(bank, bytes, "z.txt"));

  ByteArray digest;
  ASSERT_TRUE(bank.HashNames(digest));
  EXPECT_EQ(names, Text(digest));
  ASSERT_TRUE(bank.HashContent(digest));
  EXPECT_EQ(content, Text(digest));
  ASSERT_TRUE(bank.GHash(digest, 1, 0));
  EXPECT_EQ(stored, Text(digest));
  // With 2 as the second argument, the digest covers the stored hash, then the names digest, then
  // the prefix, which is read back as "hp\\". 1 gives the same digest, and 2 swaps the stored hash
  // for the content digest.
  ASSERT_TRUE(bank.GHash(digest, 2, 0));
  EXPECT_EQ(Sha1Of(stored + names + "hp\\"), Text(digest));
  ASSERT_TRUE(bank.GHash(digest, 2, 1));
  EXPECT_EQ(Sha1Of(stored + names + "hp\\"), Text(digest));
  ASSERT_TRUE(bank.GHash(digest, 2, 2));
  EXPECT_EQ(Sha1Of(content + names + "hp\\"), Text(digest));
  // Only 1 and 2 are accepted as the first argument, and only 0 to 2 as the second.
  EXPECT_FALSE(bank.GHash(digest, 3, 0));
  EXPECT_FALSE(bank.GHash(digest, 2, 3));
  EXPECT_FALSE(bank.GHash(digest, 2, -1));

  AutoArray<QFBankHashRange> ranges;
  bank.GetHashRanges(ranges);
  // The ranges match the content digest: one range for a.txt and one for z.txt, and none for the
  // excluded or empty entries.
  ASSERT_EQ(2, ranges.Size());
  EXPECT_EQ(bank.FindEntry("a.txt").startOffset, ranges[0].start);
  EXPECT_EQ(bank.FindEntry("z.txt").startOffset, ranges[1].start);
}

TEST(BankHashCheckTest, RangesSharingAStartFollowTheirSizes)
{
  // Entries past 4 GB are all held at the last offset: their ranges go by size, never by the
  // order of the entry map (which changes from run to run).
  MemoryBank memory(BankWriter()
                      .Raw({"huge.bin", 0, 0, 0, "abc", 0xFFFFFFF0u})
                      .Raw({"b.bin", 0, 0, 0, "", 0x30u})
                      .Raw({"c.bin", 0, 0, 0, "", 0x10u})
                      .Raw({"d.bin", 0, 0, 0, "", 0x20u})
                      .Build());
  RecordingFrame frame; // the warnings of data past 4 GB
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  AutoArray<QFBankHashRange> ranges;
  bank.GetHashRanges(ranges);
  ASSERT_EQ(4, ranges.Size());
  // Past the first range, the ranges come in rising size: c.bin 0x10, d.bin 0x20, b.bin 0x30. They
  // do not follow the order in which the entries were written.
  const uint32_t sizes[] = {0xFFFFFFF0u, 0x10, 0x20, 0x30};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sizes[i], ranges[i].size) << i;
  for (int i = 1; i < 4; ++i) EXPECT_EQ(0xFFFFFFFFu, ranges[i].start) << i;
}

TEST(BankHashCheckTest, ExcludedExtensionsLeaveTheContentDigest)
{
  struct Variant
  {
    const char *name;
    std::string bytes;
    bool sameContent;
  };
  // Changing only the excluded entry's data keeps the level-2 digest. Changing a.txt's data
  // changes it.
  const Variant variants[] = {
    {"other model bytes", HashedBank("MODEL"), true},
    {"other text bytes", HashedBank("model", "ALPHA"), false},
  };
  MemoryBank original(HashedBank("model"));
  QFBank reference;
  ASSERT_TRUE(reference.OpenBuffer(original.Buffer()));
  ByteArray expected;
  // No Load call comes before GHash here, and the digest is still produced from the opened bank.
  ASSERT_TRUE(reference.GHash(expected, 2, 2));
  for (const Variant &v : variants)
  {
    MemoryBank memory(v.bytes);
    QFBank bank;
    ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
    ByteArray digest;
    ASSERT_TRUE(bank.GHash(digest, 2, 2));
    EXPECT_EQ(v.sameContent, Text(expected) == Text(digest)) << v.name;
  }
}

TEST(BankHashCheckTest, BanksWithoutHashableData)
{
  MemoryBank empty(BankWriter().Property("prefix", "e").Build());
  MemoryBank excludedOnly(BankWriter().Stored("only.MDL", "model").Stored("none.txt", "").Build());
  QFBank a, b;
  ASSERT_TRUE(a.OpenBuffer(empty.Buffer()));
  ASSERT_TRUE(b.OpenBuffer(excludedOnly.Buffer()));
  unsigned start = 0, end = 0;
  // A bank with properties only has no data range, so the stored hash cannot be located.
  EXPECT_FALSE(a.GetDataRange(start, end));
  ByteArray digest, other;
  EXPECT_FALSE(a.GHash(digest, 1, 0)) << "no data range, so no stored hash";
  ASSERT_TRUE(a.HashContent(digest));
  ASSERT_TRUE(b.HashContent(other));
  EXPECT_EQ(Text(digest), Text(other)) << "both hash the empty-content marker";
}

TEST(BankHashCheckTest, StepwiseCheck)
{
  std::string damaged = HashedBank("model");
  // The order byte sits at size - 21, so this flipped bit lies 9 bytes before it.
  damaged[damaged.size() - 30] = static_cast<char>(damaged[damaged.size() - 30] ^ 1); // inside the data
  struct Case
  {
    const char *name;
    std::string bytes;
    bool ok;
  };
  const Case cases[] = {
    {"order byte 0", HashedBank("model"), true},
    {"order byte 1: data first", HashedBank("model", "alpha", 1), true},
    {"a changed data byte", damaged, false},
    {"a hash of 21 bytes", HashedBank("model") + "x", false},
    {"no hash after the order byte", HashedBank("model").substr(0, HashedBank("model").size() - 20), false},
  };
  RecordingFrame quiet;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Every case lists its bank under the same name and removes it after the check, so each case
    // starts from the same list.
    int index = ListBank("checked", c.bytes);
    ASSERT_GE(index, 0);
    BankHashCheck check(index);
    RunToEnd(check);
    EXPECT_EQ(c.ok, check.IsOk());
    GBankList.RemoveBank(GBankList.Get(index));
  }
}

TEST(BankHashCheckTest, GivenUpChecksDoNotPass)
{
  RecordingFrame quiet;
  // An index past the list's end ends the check on its first Process call, with IsOk false.
  BankHashCheck nothing(GBankList.Size() + 5);
  EXPECT_TRUE(nothing.Process());
  EXPECT_FALSE(nothing.IsOk());

  int index = ListBank("removed", HashedBank("model"));
  ASSERT_GE(index, 0);
  BankHashCheck check(index);
  RunToEnd(check);
  GBankList.RemoveBank(GBankList.Get(index));
  EXPECT_FALSE(check.IsOk()) << "the bank left the list before the check was asked";
}

TEST(BankHashCheckTest, UnreadableDataEndTheCheck)
{
  const std::string bytes = HashedBank("model");
  // Add lists a bank with no file behind it, and OpenBuffer then gives it the holed bytes.
  GBankList.Add("holed", "holed\\");
  QFBank *bank = GBankList.Get(GBankList.Size() - 1);
  RecordingFrame frame;
  MemoryBank probe(bytes);
  QFBank layout;
  ASSERT_TRUE(layout.OpenBuffer(probe.Buffer()));
  // A second, whole copy of the bank is opened only to learn where z.txt's data start. That puts
  // the 10-byte hole inside z.txt's stored data, so the check meets an empty window in the middle
  // of its data.
  int zStart = static_cast<int>(layout.FindEntry("z.txt").startOffset);
  ASSERT_TRUE(bank->OpenBuffer(new HoledBuffer(bytes, zStart + 10, zStart + 20)));
  BankHashCheck check(GBankList.Size() - 1);
  RunToEnd(check);
  EXPECT_FALSE(check.IsOk());
  GBankList.RemoveBank(bank);
}

TEST(BankHashCheckTest, TestGHash)
{
  const std::string bytes = HashedBank("model");
  WriteFile("tested.bnk", bytes);
  QFBank bank;
  ASSERT_TRUE(bank.Open("tested"));
  ByteArray stored, level0, level2, expected;
  // The variable is static so that the capture-less lambda can write to it.
  static std::string reported;
  auto report = [](const RString &text) { reported = text.Data(); };
  ASSERT_TRUE(bank.TestGHash(stored, level0, level2, report));
  EXPECT_EQ(bytes.substr(bytes.size() - 20), Text(stored));
  ASSERT_TRUE(bank.GHash(expected, 2, 0));
  EXPECT_EQ(Text(expected), Text(level0));
  ASSERT_TRUE(bank.GHash(expected, 2, 2));
  EXPECT_EQ(Text(expected), Text(level2));

  RecordingFrame quiet;
  // A 5-byte bank and a bank with properties but no entry data both fail, each with its own error
  // code in the report. The report text is compared whole.
  WriteFile("tiny.bnk", std::string(5, '\0'));
  QFBank tiny;
  ASSERT_TRUE(tiny.Open("tiny"));
  EXPECT_FALSE(tiny.TestGHash(stored, level0, level2, report));
  EXPECT_EQ("Hash of tiny.bnk not loaded. Error 0x10. Test FAILED!", reported);
  WriteFile("nodata.bnk", BankWriter().Property("k", "v").Build() + std::string(30, 'h'));
  QFBank noData;
  ASSERT_TRUE(noData.Open("nodata"));
  EXPECT_FALSE(noData.TestGHash(stored, level0, level2, report));
  EXPECT_EQ("Hash of nodata.bnk not loaded. Error 0x20. Test FAILED!", reported);
}
