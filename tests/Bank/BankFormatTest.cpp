// The bank format as the reader takes it: the example bank, header shapes, and cut banks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
/// Bytes from hex pairs separated by blanks.
std::string Hex(const char *text)
{
  std::string bytes;
  for (const char *at = text; *at;)
  {
    if (*at == ' ')
    {
      ++at;
      continue;
    }
    bytes += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
    at += 2;
  }
  return bytes;
}

bool Reported(RecordingFrame &frame, const std::string &part)
{
  for (const std::string &text : frame.Texts())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

std::string PropertyList(const QFBank &bank)
{
  std::string list;
  for (const QFBankProperty &property : bank.GetProperties())
    list += std::string(list.empty() ? "" : " ") + property.name.Data() + "=" + property.value.Data();
  return list;
}
} // namespace

TEST(BankFormatTest, ExampleBankByteForByte)
{
  const uint32_t time = 0x499602D2;
  std::string bank = BankWriter().Property("prefix", "x").Stored("a.txt", "abc", time).Build();
  std::string expected = Hex("00 73726556 00000000 00000000 00000000 00000000"  // version header, 0-20
                             "707265666978 00 78 00 00"                         // prefix = x, end, 21-30
                             "612e747874 00 00000000 03000000 00000000 D2029649 03000000" // a.txt, 31-56
                             "00 00000000 00000000 00000000 00000000 00000000"  // end of the list, 57-77
                             "616263"                                           // data, 78-80
                             "00");                                             // order byte, 81
  ASSERT_EQ(102u, bank.size());
  EXPECT_EQ(expected, bank.substr(0, 82));
  EXPECT_EQ(Sha1Of(bank.substr(0, 81)), bank.substr(82));

  MemoryBank memory(bank);
  QFBank reader;
  ASSERT_TRUE(reader.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(reader.Load());
  EXPECT_EQ(std::string("x\\"), reader.GetPrefix().Data());
  const QFBankEntry &entry = reader.FindEntry("a.txt");
  EXPECT_EQ(78u, entry.startOffset);
  EXPECT_EQ(3u, entry.dataSize);
  EXPECT_EQ(time, entry.timeStamp);
  EXPECT_EQ("abc", ReadEntry(reader, "a.txt"));
  unsigned dataStart = 0, dataEnd = 0;
  EXPECT_TRUE(reader.GetDataRange(dataStart, dataEnd));
  EXPECT_EQ(78u, dataStart);
  EXPECT_EQ(81u, dataEnd);
  ByteArray stored;
  ASSERT_TRUE(reader.GetStoredHash(stored));
  EXPECT_EQ(bank.substr(82), std::string(reinterpret_cast<const char *>(stored.Data()), 20));
}

TEST(BankFormatTest, HeaderShapes)
{
  XorCoder::Register();
  XorCoder coder;
  const std::string name1022(1022, 'n'), name1023(1023, 'n');
  // Version header and properties naming a decoder, without the header list that follows them.
  std::string coderHead = BankWriter().Property("encryption", "xortest").NoTrailer().Build();
  coderHead.resize(coderHead.size() - BankFormat::HeaderWordBytes - 1);
  struct Case
  {
    const char *name;
    std::string bytes;
    std::string entries;    // EntryList
    std::string prefix;     // the bank's prefix
    std::string properties; // PropertyList
    std::string report;     // a part of some report, "" for none expected
  };
  const Case cases[] = {
    {"no version header", BankWriter().Stored("a.txt", "abc").Stored("dir/B.txt", "hello").Build(),
     "a.txt@77+3 dir\\b.txt@80+5", "", "", ""},
    {"version header with properties",
     BankWriter().Property("prefix", "data").Property("Author", "me").Stored("a.txt", "abc").Build(), "a.txt@91+3",
     "data\\", "Author=me", ""},
    {"properties and an empty header list", BankWriter().Property("k", "v").Build(), "", "", "k=v", ""},
    {"empty first name that is no version header",
     BankWriter().Raw({"", 5, 0, 0, "", 0}).Stored("a.txt", "abc").Build(), "", "", "", ""},
    {"same name in another case: the later wins", BankWriter().Stored("A.txt", "one").Stored("a.TXT", "two!").Build(),
     "a.txt@76+4", "", "", ""},
    {"same name with '/' and '\\': the later wins", BankWriter().Stored("d/x", "1").Stored("d\\x", "22").Build(),
     "d\\x@70+2", "", "", ""},
    {"name of 1022 bytes", BankWriter().Stored(name1022, "L").Stored("b.txt", "bb").Build(),
     name1022 + "@1090+1 b.txt@1091+2", "", "", ""},
    // The 1023rd byte ends the name: its zero byte starts the words, which slip by one byte;
    // the data size takes the next byte (256) and the list ends at the next zero byte.
    {"name of 1023 bytes", BankWriter().Stored(name1023, "L").Stored("b.txt", "bb").Build(), name1023 + "@1064+256",
     "", "", "Data file too short"},
    {"unknown decoder of the header list",
     BankWriter().Property("encryption", "zzz").CodeHeaderList(coder).Stored("a.txt", "abc").Build(), "", "",
     "encryption=zzz", "Unknown encryption zzz"},
    {"coded header list", BankWriter().Property("encryption", "xortest").CodeHeaderList(coder).Stored("a.txt", "abc").Build(),
     "a.txt@96+3", "", "encryption=xortest", ""},
    {"coded list larger than the bank", coderHead + Word(100) + Word(1000000) + "abc", "", "", "encryption=xortest",
     "coded header list of 100 B (1000000 B coded) does not fit in the 3 B that follow"},
    {"coded list of a huge plain size", coderHead + Word(0x7FFFFFFF) + Word(3) + "abc", "", "", "encryption=xortest",
     "coded header list of 2147483647 B (3 B coded)"},
    {"cut short: all headers listed", BankWriter().Stored("a.txt", "abcdef").NoTrailer().Build().substr(0, 51),
     "a.txt@47+6", "", "", "Expected 53 B, got 51 B"},
    {"sizes above 2 GB print unsigned", BankWriter().Raw({"a.txt", 0, 0, 0, "abc", 0x80000000u}).Build(),
     "a.txt@47+2147483648", "", "", "Expected 2147483695 B, got 71 B"},
    // Entries whose data would lie past 4 GB are listed all the same (start held at the last
    // offset); reading them fails (EntriesPastTheFileFailToRead).
    {"data reaching past 4 GB", BankWriter().Raw({"a.txt", 0, 0, 0, "abc", 0xFFFFFFF0u}).Build(),
     "a.txt@47+4294967280", "", "", "entry a.txt of 4294967280 B at 47 B lies beyond 4 GB"},
    {"a start past 4 GB",
     BankWriter().Raw({"a.txt", 0, 0, 0, "abc", 0xFFFFFFF0u}).Raw({"b.txt", 0, 0, 0, "", 0x20u}).Stored("c.txt", "c").Build(),
     "a.txt@99+4294967280 b.txt@4294967295+32 c.txt@4294967295+1", "", "", "entry c.txt of 1 B at 4294967411 B"},
    {"prefix with '..'", BankWriter().Property("prefix", "..\\up").Stored("a.txt", "abc").Build(), "a.txt@82+3", "",
     "", "prefix '..\\up' ignored"},
    {"absolute prefix", BankWriter().Property("PREFIX", "\\root").Build(), "", "", "", "prefix '\\root' ignored"},
    {"prefix with a drive", BankWriter().Property("Prefix", "c:data").Build(), "", "", "", "prefix 'c:data' ignored"},
    {"empty prefix", BankWriter().Property("prefix", "").Build(), "", "", "", "prefix '' ignored"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordingFrame frame;
    MemoryBank memory(c.bytes);
    QFBank bank;
    ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
    ASSERT_TRUE(bank.Load());
    EXPECT_EQ(c.entries, EntryList(bank));
    EXPECT_EQ(c.prefix, bank.GetPrefix().Data());
    EXPECT_EQ(c.properties, PropertyList(bank));
    if (!c.report.empty())
    {
      EXPECT_TRUE(Reported(frame, c.report)) << ::testing::PrintToString(frame.Texts());
    }
  }
}

TEST(BankFormatTest, EveryCutOfABankReadsCleanly)
{
  // Every entry whose data lie wholly inside the cut bank reads back exactly; any other
  // entry fails to open. Nothing is read past the cut (the block is exactly that long).
  std::string big(300, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 13);
  BankWriter writer;
  writer.Property("k", "v").Stored("a.txt", "0123456789").Packed("b.bin", big).Stored("c.txt", "").Stored("d.txt", "hello");
  const std::string bank = writer.Build();
  const uint32_t dataStart = writer.DataStart();
  struct Item
  {
    const char *name;
    std::string bytes;
  };
  const Item items[] = {{"a.txt", "0123456789"}, {"b.bin", big}, {"c.txt", ""}, {"d.txt", "hello"}};

  RecordingFrame quiet;
  for (size_t cut = 0; cut <= bank.size(); ++cut)
  {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    MemoryBank memory(bank.substr(0, cut));
    QFBank reader;
    ASSERT_TRUE(reader.OpenBuffer(memory.Buffer()));
    ASSERT_TRUE(reader.Load());
    for (const Item &item : items)
    {
      const QFBankEntry &entry = reader.FindEntry(item.name);
      bool whole = cut >= dataStart && !entry.IsEmpty() && entry.startOffset + entry.dataSize <= cut;
      std::string read = ReadEntry(reader, item.name);
      if (whole)
        EXPECT_EQ(item.bytes, read) << item.name;
      else
        EXPECT_EQ("<failed>", read) << item.name;
    }
  }
}

TEST(BankFormatTest, EntriesPastTheFileFailToRead)
{
  // A size near 4 GB, then entries that start past 4 GB (the last one empty): each fails to
  // read with a message naming it, and the entry before them still reads.
  const std::string bytes = BankWriter()
                              .Stored("good.txt", "good")
                              .Raw({"huge.bin", 0, 0, 0, "abc", 0xFFFFFFF0u})
                              .Raw({"after.bin", 0, 0, 0, "", 0x20u})
                              .Raw({"empty.bin", 0, 0, 0, "", 0})
                              .Build();
  MemoryBank memory(bytes);
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  EXPECT_EQ("good", ReadEntry(bank, "good.txt"));
  for (const char *name : {"huge.bin", "after.bin"})
  {
    RecordingFrame frame;
    EXPECT_EQ("<failed>", ReadEntry(bank, name)) << name;
    EXPECT_TRUE(Reported(frame, std::string("Data file read error (") + name)) << ::testing::PrintToString(frame.Texts());
  }
  RecordingFrame frame;
  EXPECT_EQ("<failed>", ReadEntry(bank, "empty.bin"));
}
