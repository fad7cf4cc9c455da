// QFBank: the three ways of opening, entry buffers, plain files, locking and unloading, decoders.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "El/QStream/fileFind.hpp"
#include "El/QStream/ssCompress.hpp"
#include "bankTestSupport.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/recordingFrame.hpp"
#include "tools/bankwriter/bankWriter.hpp"

namespace
{
// Byte i is (i mod 251)*7 + i/1000, keeping the low 8 bits. For example, byte 1000 is 247*7 + 1 =
// 1730, which becomes 194. The data repeats often enough to pack but shifts every 1000 bytes.
std::string Pattern(int size)
{
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((i % 251) * 7 + i / 1000);
  return bytes;
}

/// A bank with stored, packed and empty entries.
std::string MixedBank()
{
  // Names are given with '/' and mixed case, while AllEntries reads them with '\\' in lowercase,
  // so reading them back relies on name normalization and case-insensitive lookup.
  return BankWriter()
    .Stored("readme.txt", "Read me first.\r\n")
    .Packed("data/big.bin", Pattern(20000))
    .Stored("empty.txt", "")
    .Packed("Data/Small.txt", "small small small small")
    .Build();
}

// True only for a recorded report with exactly this text. A report that merely contains it does
// not count.
bool Reported(RecordingFrame &frame, const std::string &text)
{
  for (const std::string &t : frame.Texts())
    if (t == text) return true;
  return false;
}

// Joins the four MixedBank entries as "name=bytes;" so that a single comparison covers every entry
// of a reader.
std::string AllEntries(QFBank &bank)
{
  std::string all;
  for (const char *name : {"readme.txt", "data\\big.bin", "empty.txt", "data\\small.txt"})
    all += std::string(name) + "=" + ReadEntry(bank, name) + ";";
  return all;
}
} // namespace

TEST(QFBankTest, SameBankAsFileRegionAndMemory)
{
  const std::string bank = MixedBank();
  WriteFile("mixed.bnk", bank);
  WriteFile("volume.bin", std::string(7, 'X') + bank + std::string(5, 'Y'));
  MemoryBank memory(bank);

  QFBank file, region, whole, inMemory;
  // Open appends ".bnk" to the name it is given, as GetOpenName shows.
  ASSERT_TRUE(file.Open("mixed"));
  EXPECT_EQ(std::string("mixed.bnk"), file.GetOpenName().Data());
  ASSERT_TRUE(region.OpenPart("volume.bin", nullptr, nullptr, 7, static_cast<unsigned>(bank.size())));
  ASSERT_TRUE(whole.OpenPart("mixed.bnk", nullptr, nullptr, 12345, 0)); // size 0: the whole file, start ignored
  ASSERT_TRUE(inMemory.OpenBuffer(memory.Buffer()));

  const std::string expected = "readme.txt=Read me first.\r\n;data\\big.bin=" + Pattern(20000) +
                               ";empty.txt=;data\\small.txt=small small small small;";
  // Every reader must list the same entries as the file bank and return the same bytes. The
  // region's 7 leading X bytes and 5 trailing Y bytes must not leak into any entry.
  for (QFBank *reader : {&file, &region, &whole, &inMemory})
  {
    EXPECT_EQ(EntryList(file), EntryList(*reader));
    EXPECT_EQ(expected, AllEntries(*reader));
  }
}

TEST(QFBankTest, OpenFailures)
{
  RecordingFrame frame;
  QFBank bank;
  // Open reports the file name with ".bnk" added; OpenPart reports the name exactly as given.
  EXPECT_FALSE(bank.Open("no such bank"));
  EXPECT_TRUE(Reported(frame, "Cannot open file 'no such bank.bnk'"));
  EXPECT_FALSE(bank.OpenPart("no such volume", nullptr, nullptr, 0, 10));
  EXPECT_TRUE(Reported(frame, "Cannot open file 'no such volume'"));
  // A null buffer leaves the bank in an error state: Load fails, and reading any entry fails,
  // which ReadEntry shows as "<failed>".
  EXPECT_FALSE(bank.OpenBuffer(nullptr));
  EXPECT_TRUE(bank.IsError());
  EXPECT_FALSE(bank.Load());
  EXPECT_EQ("<failed>", ReadEntry(bank, "anything"));
}

TEST(QFBankTest, OpenCheck)
{
  struct Calls : RefCount
  {
    int count = 0;
    bool answer = true;
  };
  // The check callback counts its calls in the shared context and returns the stored answer. A
  // false answer makes opening fail.
  auto check = [](QFBank *, RefCount *context) {
    Calls *calls = static_cast<Calls *>(context);
    ++calls->count;
    return calls->answer;
  };
  MemoryBank plain(BankWriter().Stored("a.txt", "abc").Build());
  MemoryBank versioned(BankWriter().Versioned().Stored("a.txt", "abc").Build());

  // One counted context serves all three banks; its count is reset between them.
  CountedRef<Calls> calls = new Calls;
  QFBank withoutVersion;
  ASSERT_TRUE(withoutVersion.OpenBuffer(plain.Buffer(), check, calls));
  ASSERT_TRUE(withoutVersion.Load());
  EXPECT_EQ(2, calls->count) << "a bank without a version header is checked again when it loads";

  calls->count = 0;
  QFBank withVersion;
  ASSERT_TRUE(withVersion.OpenBuffer(versioned.Buffer(), check, calls));
  ASSERT_TRUE(withVersion.Load());
  EXPECT_EQ(1, calls->count);

  calls->answer = false;
  QFBank refused;
  // A refusing check makes OpenBuffer return false and marks the bank as in error, after which
  // Load fails too.
  EXPECT_FALSE(refused.OpenBuffer(plain.Buffer(), check, calls));
  EXPECT_TRUE(refused.IsError());
  EXPECT_FALSE(refused.Load());
}

TEST(QFBankTest, OpeningAgainForgetsTheFirstBank)
{
  MemoryBank first(BankWriter().Property("author", "one").Stored("one.txt", "1").Build());
  MemoryBank second(BankWriter().Stored("two.txt", "22").Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(first.Buffer()));
  ASSERT_TRUE(bank.Load());
  // Opening again must drop the first bank's entries and properties; only two.txt, with its 2
  // bytes, remains.
  ASSERT_TRUE(bank.OpenBuffer(second.Buffer()));
  EXPECT_EQ("two.txt@49+2", EntryList(bank));
  EXPECT_EQ(0, bank.GetProperties().Size());
}

TEST(QFBankTest, EntryWindows)
{
  const std::string stored = Pattern(100), packed = Pattern(5000);
  MemoryBank memory(BankWriter().Stored("s", stored).Packed("p", packed).Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));

  // A window starting at 40 with no size runs to the entry's end, giving the last 60 of its 100
  // bytes.
  CountedRef<IFileBuffer> tail = bank.GetFileBuffer("s", 40);
  ASSERT_TRUE(tail);
  EXPECT_EQ(stored.substr(40), BufferBytes(tail));
  // A start past the entry's end gives an empty buffer, not a null one.
  CountedRef<IFileBuffer> beyond = bank.GetFileBuffer("s", 150, 10);
  ASSERT_TRUE(beyond);
  EXPECT_EQ(0, beyond->GetSize());
  EXPECT_EQ(stored.substr(10, 20), BufferBytes(bank.GetFileBuffer("s", 10, 20)));

  // A whole packed entry comes back as the fully decoded block in a FileBufferMemory. A partial
  // window comes back as another buffer type holding the same bytes.
  CountedRef<IFileBuffer> decoded = bank.GetFileBuffer("p");
  ASSERT_TRUE(decoded);
  EXPECT_NE(nullptr, dynamic_cast<FileBufferMemory *>(decoded.GetRef())) << "a whole packed entry is its decoded block";
  EXPECT_EQ(packed, BufferBytes(decoded));
  CountedRef<IFileBuffer> head = bank.GetFileBuffer("p", 0, 100);
  ASSERT_TRUE(head);
  EXPECT_EQ(nullptr, dynamic_cast<FileBufferMemory *>(head.GetRef()));
  EXPECT_EQ(packed.substr(0, 100), BufferBytes(head));

  RecordingFrame frame;
  // A missing entry gives a null buffer and no report, unlike the damaged entries below.
  EXPECT_FALSE(bank.GetFileBuffer("missing"));
  EXPECT_TRUE(frame.Texts().empty()) << "a missing entry is not reported";
}

TEST(QFBankTest, DamagedEntriesGiveNoBuffer)
{
  struct Case
  {
    const char *name;
    BankWriter::Entry entry;
    std::string report;
  };
  // Each case writes one raw header: an unknown method 7, compressed bytes that do not decode, a
  // plain size of 100000 that 7 bytes cannot produce, or a claim of 30 bytes where only 3 exist.
  // Opening still succeeds; only GetFileBuffer fails, with the given report.
  const Case cases[] = {
    {"unknown method", {"x", 7, 3, 0, "abc", 3}, "Unknown compression manager"},
    {"packed data that do not decode", {"x", BankFormat::MethodCompressed, 3, 0, "abcdefg", 7}, "Error decoding x from "},
    {"unpacked size the data cannot hold", {"x", BankFormat::MethodCompressed, 100000, 0, "abcdefg", 7},
     "Error decoding x from "},
    {"data beyond the bank's end", {"x", 0, 0, 0, "abc", 30}, "Data file read error (x, )."},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordingFrame frame;
    MemoryBank memory(BankWriter().Raw(c.entry).NoTrailer().Build());
    QFBank bank;
    ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
    EXPECT_FALSE(bank.GetFileBuffer("x"));
    bool found = false;
    // Substring match, since a report may carry more text after the expected start.
    for (const std::string &text : frame.Texts()) found = found || text.find(c.report) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(frame.Texts());
  }
}

TEST(QFBankTest, LargePackedEntriesAreDecodedAsTheyAreRead)
{
  // Above 1 MiB a packed entry is decoded while it is read: its bytes, windows of it and
  // reads that jump back are the same as from a whole decoded block, and damage anywhere in
  // its data fails the read (never a short or wrong entry that reads as sound; data too
  // short for the plain size are refused when the entry is opened).
  const std::string plain = Pattern(1300000);
  // The 1.3 MB pattern is encoded directly with SSCompress. The raw entry then holds exactly the
  // coder's output, and the damage cases can alter single bytes of it.
  QOStrStream out;
  std::unique_ptr<SSCompress> coder(new SSCompress);
  coder->EncodeBlock(out, plain.data(), static_cast<int>(plain.size()));
  const std::string packed(out.GetData().Data(), static_cast<size_t>(out.GetData().size));
  // Builds a bank whose "big" entry claims the full plain size for the given packed bytes. A
  // stored entry follows, and it must stay readable whatever happens to "big".
  auto bankOf = [&](const std::string &data) {
    return BankWriter()
      .Raw({"big", BankFormat::MethodCompressed, static_cast<uint32_t>(plain.size()), 0, data, static_cast<uint32_t>(data.size())})
      .Stored("after", "next entry")
      .Build();
  };

  {
    MemoryBank memory(bankOf(packed));
    QFBank bank;
    ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
    // Reading the whole entry must give every byte of the pattern. A window from 1200000 must
    // match the same slice.
    EXPECT_TRUE(plain == ReadEntry(bank, "big"));
    EXPECT_EQ(plain.substr(1200000, 100), BufferBytes(bank.GetFileBuffer("big", 1200000, 100)));
    QIFStreamB in;
    in.OpenInBank(bank, "big");
    // Reads 8 bytes deep in the entry, then jumps back to 3. Everything from there to the end must
    // still match and leave no error.
    in.Seek(1250000);
    char bytes[8];
    ASSERT_EQ(8, in.Read(bytes, 8));
    EXPECT_EQ(plain.substr(1250000, 8), std::string(bytes, 8));
    in.Seek(3);
    EXPECT_EQ(plain.substr(3), ReadRest(in)) << "a read behind the decoded window starts again";
    EXPECT_EQ(LSOK, in.GetError());
    EXPECT_EQ("next entry", ReadEntry(bank, "after"));
  }

  struct Damage
  {
    const char *name;
    std::string data;
  };
  // Four kinds of damage: the final byte flipped (the checksum, by the case name), bit 6 of the
  // middle byte flipped, the data cut to half, or the data cut two bytes short.
  std::string flippedChecksum = packed, flippedMiddle = packed;
  flippedChecksum.back() ^= 1;
  flippedMiddle[packed.size() / 2] ^= 0x40;
  const Damage damages[] = {
    {"checksum differs", flippedChecksum},
    {"a coded byte changed", flippedMiddle},
    {"coded data cut short", packed.substr(0, packed.size() / 2)},
    {"checksum cut short", packed.substr(0, packed.size() - 2)},
  };
  for (const Damage &d : damages)
  {
    SCOPED_TRACE(d.name);
    RecordingFrame frame;
    MemoryBank memory(bankOf(d.data));
    QFBank bank;
    ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
    QIFStreamB in;
    in.OpenInBank(bank, "big");
    std::string read = ReadRest(in);
    EXPECT_NE(LSOK, in.GetError());
    // Damage must stop the read early with an error and a decoding report, never give the full
    // size, and leave the following entry readable.
    EXPECT_LT(read.size(), plain.size()) << "the window that meets the damage is not served";
    EXPECT_TRUE(Reported(frame, "Error decoding big from "));
    EXPECT_EQ("next entry", ReadEntry(bank, "after"));
  }
}

TEST(QFBankTest, CodedEntriesAndDecoderRegistry)
{
  // Registers the xor decoder so the bank's "encryption" property can find it. FindBankEncryption
  // looks names up ignoring case and hands back the argument it was given.
  XorCoder::Register();
  XorCoder coder;
  MemoryBank memory(
    BankWriter().Property("encryption", "xortest").CodeHeaderList(coder).Coded("secret.txt", "hidden text", coder).Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  EXPECT_EQ("hidden text", ReadEntry(bank, "secret.txt"));

  CountedRef<IFilebankEncryption> found = FindBankEncryption("XORTEST", 3);
  ASSERT_TRUE(found);
  EXPECT_EQ(3, found->GetArgument());
  RecordingFrame frame;
  // Registering the same name again, even in another case, is refused with a report.
  RegisterBankEncryption("XorTest", nullptr);
  EXPECT_TRUE(Reported(frame, "Ecryption XorTest already registered"));
  EXPECT_FALSE(FindBankEncryption("nothing", 0));
  EXPECT_TRUE(Reported(frame, "Unknown encryption nothing"));
}

TEST(QFBankTest, PlainFilesReplaceEntries)
{
  CreateFolder("plain");
  CreateFolder("plain/sub");
  WriteFile("plain/sub/a.txt", "from disk");
  WriteFile("outside.txt", "outside the prefix folder");
  MemoryBank memory(BankWriter()
                      .Property("prefix", "plain")
                      .Stored("Sub/A.txt", "from bank")
                      .Stored("b.txt", "only in bank")
                      .Stored("..\\outside.txt", "bank copy")
                      .Build());
  RecordingFrame frame;
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  // With the prefix "plain", an entry whose file exists under the plain folder on disk is served
  // from disk after Load. Names are matched ignoring case, so Sub/A.txt finds sub/a.txt.
  EXPECT_TRUE(bank.HasPlainFiles());
  EXPECT_TRUE(bank.FindEntry("sub\\a.txt").plainFile);
  EXPECT_FALSE(bank.FindEntry("b.txt").plainFile);
  EXPECT_FALSE(bank.FindEntry("..\\outside.txt").plainFile) << "a name that leaves the folder is never served from disk";
  EXPECT_TRUE(Reported(frame, "Plain file version of sub\\a.txt used"));
  EXPECT_EQ("from disk", ReadEntry(bank, "sub\\a.txt"));
  // The entry whose name leaves the folder is read from the bank, not from outside.txt on disk.
  EXPECT_EQ("bank copy", ReadEntry(bank, "..\\outside.txt"));

  std::remove("plain/sub/a.txt");
  EXPECT_EQ("from bank", ReadEntry(bank, "sub\\a.txt")) << "a plain file that disappeared is served from the bank";
}

TEST(QFBankTest, LockingAndUnloading)
{
  const std::string bytes = BankWriter().Property("prefix", "p").Stored("a.txt", "abc").Build();
  WriteFile("lock.bin", "123" + bytes);
  RecordingFrame frame;
  QFBank bank;
  // The region starts after the 3 bytes "123" and covers exactly the bank.
  ASSERT_TRUE(bank.OpenPart("lock.bin", nullptr, nullptr, 3, static_cast<unsigned>(bytes.size())));
  // An unlocked bank refuses to load and reports its prefix. Lock must succeed before entries can
  // be read again.
  bank.Unlock();
  EXPECT_FALSE(bank.Load());
  EXPECT_TRUE(Reported(frame, "Cannot open bank p\\ that is not locked"));
  ASSERT_TRUE(bank.Lock());

  {
    QIFStreamB open;
    open.OpenInBank(bank, "a.txt");
    // An open stream pins the bank: Unload is refused with a report that counts the open files,
    // the bank stays loaded and the stream can still read.
    EXPECT_FALSE(bank.CanUnload());
    bank.Unload();
    EXPECT_TRUE(Reported(frame, "Cannot unload bank lock.bin, 1 files are still open"));
    EXPECT_TRUE(bank.IsLoaded());
    EXPECT_EQ("abc", ReadRest(open));
  }
  // Once the stream is closed, Unload succeeds and drops the buffer. A later read loads the region
  // from the file again.
  EXPECT_TRUE(bank.CanUnload());
  bank.Unload();
  EXPECT_TRUE(Reported(frame, "Unload bank lock.bin"));
  EXPECT_FALSE(bank.IsLoaded());
  EXPECT_EQ(nullptr, bank.GetBuffer());
  EXPECT_EQ("abc", ReadEntry(bank, "a.txt")) << "a region bank loads its region again";
}

TEST(QFBankTest, RegionBeyondTwoGigabytes)
{
  // A sparse file: the bank lies at an odd offset past 2 GB.
  const uint32_t start = 0x80000003u;
  const std::string bank = MixedBank();
  {
    // Seeking before writing leaves a hole in front of the bank, so the file need not take 2 GB of
    // real space where sparse files are supported.
    std::ofstream file("big.bin", std::ios::binary | std::ios::trunc);
    file.seekp(static_cast<std::streamoff>(start));
    file.write(bank.data(), static_cast<std::streamsize>(bank.size()));
    ASSERT_TRUE(file.good());
  }
  RecordingFrame frame;
  QFBank region;
  ASSERT_TRUE(region.OpenPart("big.bin", nullptr, nullptr, start, static_cast<unsigned>(bank.size())));
  MemoryBank memory(bank);
  QFBank reference;
  ASSERT_TRUE(reference.OpenBuffer(memory.Buffer()));
  EXPECT_EQ(EntryList(reference), EntryList(region));
  EXPECT_EQ(AllEntries(reference), AllEntries(region));
  // The only report allowed is the load itself, so the region must read without any error.
  EXPECT_TRUE(frame.Texts().size() == 1 && frame.Texts()[0] == "Load bank big.bin") << ::testing::PrintToString(frame.Texts());
  // Clear lets go of the file before it is removed.
  region.Clear();
  std::remove("big.bin");
}

TEST(QFBankTest, ListFilesInRange)
{
  BankWriter writer;
  // a, b and c hold 10 bytes each, laid out from DataStart: a covers [start, start+10), b
  // [start+10, start+20) and c [start+20, start+30). The entry "none" is empty.
  writer.Stored("a", "0123456789").Stored("b", "0123456789").Stored("c", "0123456789").Stored("none", "");
  MemoryBank memory(writer.Build());
  const unsigned start = writer.DataStart();
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  // Before Load there are no entries, so no names come back.
  EXPECT_EQ(std::string(), bank.ListFilesInRange(0, 1000).Data()) << "not loaded yet";
  ASSERT_TRUE(bank.Load());
  // [start+5, start+15) overlaps the end of a and the start of b, giving "a,b". [start+10,
  // start+11) touches only b. Beyond start+30 nothing matches, and the empty entry does not appear
  // even in the widest range.
  EXPECT_EQ(std::string("a,b"), bank.ListFilesInRange(start + 5, start + 15).Data());
  EXPECT_EQ(std::string("b"), bank.ListFilesInRange(start + 10, start + 11).Data());
  EXPECT_EQ(std::string("a,b,c"), bank.ListFilesInRange(0, 1000).Data());
  EXPECT_EQ(std::string(), bank.ListFilesInRange(start + 30, start + 40).Data());
}

TEST(QFBankTest, ListFilesInRangeOfManyLongNames)
{
  // 2,048 names of 1,000 chars: joined by copying the list so far for each name, about 2 GB.
  constexpr int Count = 2048, NameLength = 1000;
  BankWriter writer;
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i)
  {
    std::string name = std::to_string(i);
    names.push_back(name + std::string(NameLength - name.size(), 'n'));
    writer.Stored(names.back(), "x");
  }
  MemoryBank memory(writer.Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  std::string expected;
  for (const std::string &name : names) expected += (expected.empty() ? "" : ",") + name;
  // The result must be every name in bank order, joined by commas: 2048 names of 1000 characters,
  // about 2 MB.
  EXPECT_EQ(expected, bank.ListFilesInRange(0, UINT_MAX).Data());
}

TEST(QFBankTest, EntryNamesOfOneUnkeyedHash)
{
  // Names that share one h * 33 hash: each entry is found (in any case) with its own data, and
  // the listing keeps the bank's order.
  std::vector<std::string> names = CollidingNames(4096, "dir\\");
  BankWriter writer;
  for (size_t i = 0; i < names.size(); ++i) writer.Stored(names[i], std::to_string(i));
  MemoryBank memory(writer.Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  ASSERT_TRUE(bank.Load());
  AutoArray<const QFBankEntry *> entries;
  bank.GetEntriesInBankOrder(entries);
  // Every one of the 4096 names must survive loading, in the order the bank stores them.
  ASSERT_EQ(4096, entries.Size());
  for (int i = 0; i < 4096; ++i)
  {
    ASSERT_EQ(names[i], entries[i]->name.Data());
    std::string upper = names[i];
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The uppercase form of each name must find that name's own entry, so lookup cannot stop at
    // the shared hash.
    ASSERT_EQ(std::to_string(i), ReadEntry(bank, upper.c_str())) << upper;
  }
}

TEST(QFBankTest, PropertiesAndLookups)
{
  MemoryBank memory(BankWriter().Property("Version", "7").Property("prefix", "Data").Stored("data/file.txt", "x").Build());
  QFBank bank;
  ASSERT_TRUE(bank.OpenBuffer(memory.Buffer()));
  // Property names are looked up ignoring case, and "prefix" is not stored among the properties.
  EXPECT_EQ(std::string("7"), bank.GetProperty("VERSION").Data());
  EXPECT_EQ(std::string(), bank.GetProperty("prefix").Data()) << "the prefix is no property";
  // Lookups ignore case but need '\\'. FileExistsWithPrefix strips the bank prefix "Data", in any
  // case, before looking up the rest.
  EXPECT_TRUE(bank.FileExists("Data\\File.txt"));
  EXPECT_FALSE(bank.FileExists("data/file.txt")) << "lookups do not turn '/' into '\\'";
  EXPECT_TRUE(bank.FileExistsWithPrefix("DATA\\data\\file.txt"));
  EXPECT_FALSE(bank.FileExistsWithPrefix("other\\data\\file.txt"));
  // GetFileOffset gives the entry's start offset, and 0 for an unknown name.
  EXPECT_EQ(bank.FindEntry("data\\file.txt").startOffset, bank.GetFileOffset("DATA\\FILE.TXT"));
  EXPECT_EQ(0u, bank.GetFileOffset("missing"));
}

TEST(QFBankTest, ContainedRelativePaths)
{
  struct Case
  {
    const char *path;
    bool contained;
  };
  // Relative paths whose parts stay inside the folder are contained; ".x", "." and "a..b" are
  // allowed. Any ".." part fails, as do parts such as "..." and ".. ", leading slashes of either
  // kind, drive letters with or without a slash, and "\\\\server" paths.
  const Case cases[] = {
    {"data\\", true}, {"a/b\\c.txt", true}, {"a..b\\.x", true}, {"", true}, {".\\a", true},
    {"..\\x", false}, {"a\\..\\..\\x", false}, {"a/../x", false}, {"a\\...\\x", false}, {"a\\.. \\x", false},
    {"\\root", false}, {"/root", false}, {"c:\\x", false}, {"c:x", false}, {"\\\\server\\share", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.contained, IsContainedRelativePath(c.path)) << c.path;
}
