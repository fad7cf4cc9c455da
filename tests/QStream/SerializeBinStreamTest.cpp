// SerializeBinStream: byte layouts of every transfer, loading past the end, counts, blocks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "El/QStream/qGzStream.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "streamTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
std::string Output(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}

/// The bytes a save routine writes.
std::string Saved(const std::function<void(SerializeBinStream &)> &save)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  save(f);
  return Output(out);
}

/// A record with its own transfer routine.
struct Pair
{
  int number = 0;
  RString name;
  // The same routine serves saving and loading; the direction comes from the stream f. Each record
  // is an int followed by a zero-terminated string.
  void SerializeBin(SerializeBinStream &f)
  {
    f.TransferInt(number);
    f.TransferString(name);
  }
};
}

// Ints take 4 bytes, low byte first. Strings end in a zero byte with no length before them, so an
// empty string is a lone zero. Arrays start with a 4-byte count followed by each item in turn: the
// string array is count 2, "a\0" and "\0", 7 bytes. TransferVersion writes its second argument
// when saving.
TEST(SerializeBinStreamTest, SavedLayouts)
{
  struct Case
  {
    const char *name;
    std::function<void(SerializeBinStream &)> save;
    std::string bytes;
  } cases[] = {
    {"byte", [](SerializeBinStream &f) { unsigned char b = 0xAB; f.TransferByte(b); }, "\xAB"},
    {"int", [](SerializeBinStream &f) { int v = 0x01020304; f.TransferInt(v); }, "\x04\x03\x02\x01"},
    {"negative int", [](SerializeBinStream &f) { int v = -2; f.TransferInt(v); }, "\xFE\xFF\xFF\xFF"},
    {"string", [](SerializeBinStream &f) { RString s("abc"); f.TransferString(s); }, std::string("abc\0", 4)},
    {"empty string", [](SerializeBinStream &f) { RString s; f.TransferString(s); }, std::string("\0", 1)},
    {"banked string", [](SerializeBinStream &f) { RStringBanked s("xy"); f.TransferStringBanked(s); }, std::string("xy\0", 3)},
    {"version", [](SerializeBinStream &f) { EXPECT_TRUE(f.TransferVersion(2, 5)); EXPECT_EQ(5, f.GetVersion()); },
     std::string("\x05\0\0\0", 4)},
    {"int array",
     [](SerializeBinStream &f) {
       AutoArray<int> a;
       a.Append(10);
       a.Append(-1);
       f.TransferIntArray(a);
     },
     std::string("\x02\0\0\0\x0A\0\0\0\xFF\xFF\xFF\xFF", 12)},
    {"string array",
     [](SerializeBinStream &f) {
       AutoArray<RString> a;
       a.Append(RString("a"));
       a.Append(RString());
       f.TransferStringArray(a);
     },
     std::string("\x02\0\0\0a\0\0", 7)},
    {"record array",
     [](SerializeBinStream &f) {
       AutoArray<Pair> a;
       a.Resize(1);
       a[0].number = 7;
       a[0].name = "n";
       f.TransferArray(a);
     },
     std::string("\x01\0\0\0\x07\0\0\0n\0", 10)},
    {"raw block", [](SerializeBinStream &f) { f.TransferBlock(const_cast<char *>("xyz"), 3, false); }, "xyz"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.bytes, Saved(c.save)) << c.name;
}

TEST(SerializeBinStreamTest, LoadedValues)
{
  // The string is read up to its zero byte, 0xFF included, giving length 4. TransferVersion then
  // reads 6 and returns false for the arguments 2 and 5. GetVersion still reports the 6 it read,
  // and no error is set.
  std::string bytes("\x04\x03\x02\x01" "ab\xFF" "c\0" "\x06\0\0\0", 14);
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  SerializeBinStream f(&in);
  int v = 0;
  f.TransferInt(v);
  EXPECT_EQ(0x01020304, v);
  RString s;
  f.TransferString(s);
  EXPECT_EQ(4, s.GetLength());
  EXPECT_STREQ("ab\xFF" "c", s);
  EXPECT_FALSE(f.TransferVersion(2, 5));
  EXPECT_EQ(6, f.GetVersion());
  EXPECT_EQ(0, f.GetError());
}

TEST(SerializeBinStreamTest, StringEndingWithTheData)
{
  RecordingFrame frame;
  QIStrStream in("ab", 2);
  SerializeBinStream f(&in);
  RString s;
  // The plain string reader accepts data that ends without a zero byte, silently.
  f.TransferString(s);
  EXPECT_STREQ("ab", s);
  EXPECT_EQ(0, f.GetError());
  EXPECT_TRUE(frame.Texts().empty());

  QIStrStream again("ab", 2);
  SerializeBinStream g(&again);
  RStringBanked banked;
  // The banked reader takes the same text but sets ErrorBadData and reports the missing terminator
  // once.
  g.TransferStringBanked(banked);
  EXPECT_STREQ("ab", banked);
  EXPECT_EQ(SerializeBinStream::ErrorBadData, g.GetError());
  ASSERT_EQ(1u, frame.Texts().size());
  EXPECT_NE(std::string::npos, frame.Texts()[0].find(") : EOF in string"));
}

TEST(SerializeBinStreamTest, LongStringOutgrowsTheLocalBuffer)
{
  // The 'w' halfway through checks that a string far longer than usual is joined in order. The
  // second read shows the next string starts right after the terminator.
  std::string text(10000, 'q');
  text[5000] = 'w';
  std::string bytes = text + std::string(1, '\0') + "next";
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  SerializeBinStream f(&in);
  RString s;
  f.TransferString(s);
  EXPECT_EQ(text, std::string(s.Data()));
  f.TransferString(s);
  EXPECT_STREQ("next", s);
}

// Whatever the array held beforehand is removed. A count of 2 with one item present yields 10 and
// then -1, the ReadInt value past the end, without error. Counts above the remaining data set
// error 4 and load nothing. A negative count is reported and leaves the error at 0.
TEST(SerializeBinStreamTest, ArrayCountsTable)
{
  struct Case
  {
    const char *name;
    std::string bytes;
    std::vector<int> expected;
    int error;
    bool reported;
  } cases[] = {
    {"one item past the end", std::string("\x02\0\0\0\x0A\0\0\0", 8), {10, -1}, 0, false},
    {"empty input", "", {}, 0, true},                       // count -1: the array's own report
    {"zero count", std::string("\0\0\0\0", 4), {}, 0, false},
    {"count above the data", std::string("\x05\0\0\0\x01\0\0\0", 8), {}, 4, true},
    {"huge count", std::string("\xFF\xFF\xFF\x7F", 4), {}, 4, true},
    {"negative count", std::string("\xFE\xFF\xFF\xFF", 4), {}, 0, true},
  };
  for (const Case &c : cases)
  {
    RecordingFrame frame;
    QIStrStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    SerializeBinStream f(&in);
    AutoArray<int> array;
    array.Append(99); // whatever the array held goes
    f.TransferIntArray(array);
    EXPECT_EQ(c.expected, std::vector<int>(array.begin(), array.end())) << c.name;
    EXPECT_EQ(c.error, f.GetError()) << c.name;
    EXPECT_EQ(c.reported, !frame.Texts().empty()) << c.name;
  }
}

TEST(SerializeBinStreamTest, CountOverDataOfUnknownSize)
{
  // A gzip stream does not know its size: the items are read as they arrive.
  std::string plain = Saved([](SerializeBinStream &f) {
    AutoArray<RString> a;
    // 5000 items of "s" and a zero byte follow the 4-byte count, 10004 bytes in all.
    for (int i = 0; i < 5000; i++) a.Append(RString("s"));
    f.TransferStringArray(a);
  });
  QIStrStream in(plain.data(), static_cast<int>(plain.size()));
  QIGzStream transparent(in.Clone()); // not gzip: passed through, size unknown
  SerializeBinStream f(&transparent);
  AutoArray<RString> loaded;
  f.TransferStringArray(loaded);
  EXPECT_EQ(5000, loaded.Size());
  EXPECT_EQ(0, f.GetError());

  RecordingFrame frame;
  // The count is far above the one data byte that follows. Reading stops with ErrorBadData, and
  // the 5000 strings loaded before are gone.
  std::string lying = std::string("\xFF\xFF\xFF\x0F", 4) + "a";
  QIGzStream short_(new QIStrStream(lying.data(), static_cast<int>(lying.size())));
  SerializeBinStream g(&short_);
  g.TransferStringArray(loaded);
  EXPECT_EQ(0, loaded.Size());
  EXPECT_EQ(SerializeBinStream::ErrorBadData, g.GetError());
}

TEST(SerializeBinStreamTest, RecordArrayRoundTrip)
{
  AutoArray<Pair> saved;
  for (int i = 0; i < 3; i++)
  {
    Pair p;
    p.number = i * 100;
    p.name = FormatText("name%d", i);
    saved.Append(p);
  }
  std::string bytes = Saved([&](SerializeBinStream &f) { f.TransferArray(saved); });
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  SerializeBinStream f(&in);
  AutoArray<Pair> loaded;
  // Loading fills each record through Pair::SerializeBin, in the order they were saved.
  f.TransferArray(loaded);
  ASSERT_EQ(3, loaded.Size());
  EXPECT_EQ(200, loaded[2].number);
  EXPECT_STREQ("name2", loaded[2].name);
}

TEST(SerializeBinStreamTest, OffsetsArePatched)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  int first = 7;
  f.TransferInt(first);
  // ReserveOffset returns the current position, 4, and writes a 4-byte placeholder there. After 6
  // more bytes, PatchOffset stores 4 + 4 + 6 = 14 into the placeholder. PatchInt overwrites the
  // first int, and the write position stays at 14 after both patches.
  int placeholder = f.ReserveOffset();
  EXPECT_EQ(4, placeholder);
  f.TransferBlock(const_cast<char *>("abcdef"), 6, false);
  f.PatchOffset(placeholder);
  EXPECT_EQ(14, f.TellP());
  f.PatchInt(0, 0x42);
  EXPECT_EQ(14, f.TellP());
  EXPECT_EQ(std::string("\x42\0\0\0\x0E\0\0\0" "abcdef", 14), Output(out));
}

TEST(SerializeBinStreamTest, WrongDirectionIsReported)
{
  RecordingFrame frame;
  QOStrStream out;
  SerializeBinStream saving(&out);
  // A position query or seek in the wrong direction reports one message per call, in call order,
  // and the queries return 0.
  EXPECT_EQ(0, saving.TellG());
  saving.SeekG(3);
  QIStrStream in("abcd", 4);
  SerializeBinStream loading(&in);
  EXPECT_EQ(0, loading.TellP());
  loading.SeekP(3);
  std::vector<std::string> texts = frame.Texts();
  ASSERT_EQ(4u, texts.size());
  const char *expected[] = {"File is not readable", "Cannot SeekG on output stream", "File is not writeable",
                            "Cannot SeekP on input stream"};
  for (int i = 0; i < 4; i++) EXPECT_NE(std::string::npos, texts[static_cast<size_t>(i)].find(expected[i])) << texts[static_cast<size_t>(i)];
  // On the loading stream Skip and SeekG work as usual despite the earlier reports.
  loading.Skip(2);
  EXPECT_EQ(2, loading.TellG());
  loading.SeekG(1);
  EXPECT_EQ(1, loading.TellG());
}

TEST(SerializeBinStreamTest, CompressedBlocksRoundTrip)
{
  struct Case
  {
    int size;
    bool lzo;
    bool raw; // stored as it is
  } cases[] = {
    {1023, false, true}, {1024, false, false}, {70000, false, false},
    {1023, true, true},  {1024, true, false},  {70000, true, false},
  };
  // Blocks of 1023 bytes are stored as they are, while 1024 and 70000 must come out smaller, with
  // either coder. The int after each block checks that reading and SkipBlock both stop exactly at
  // the block's end.
  for (const Case &c : cases)
  {
    std::string plain = PatternBytes(c.size, 61);
    std::string bytes = Saved([&](SerializeBinStream &f) {
      f.SetUseLzo(c.lzo);
      f.TransferBlock(&plain[0], c.size, true);
      int after = 0x55;
      f.TransferInt(after);
    });
    EXPECT_EQ(c.raw, bytes.substr(0, static_cast<size_t>(c.size)) == plain) << c.size << " lzo " << c.lzo;
    if (!c.raw)
    {
      EXPECT_LT(bytes.size(), plain.size());
    }

    QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
    SerializeBinStream f(&in);
    f.SetUseLzo(c.lzo);
    std::string loaded(static_cast<size_t>(c.size), '\0');
    f.TransferBlock(&loaded[0], c.size, true);
    EXPECT_EQ(plain, loaded) << c.size << " lzo " << c.lzo;
    int after = 0;
    f.TransferInt(after);
    EXPECT_EQ(0x55, after) << "the block ends where its data ends";
    EXPECT_EQ(0, f.GetError());

    QIStrStream again(bytes.data(), static_cast<int>(bytes.size()));
    SerializeBinStream g(&again);
    g.SetUseLzo(c.lzo);
    g.SkipBlock(c.size, true);
    g.TransferInt(after);
    EXPECT_EQ(0x55, after) << "skipped " << c.size << " lzo " << c.lzo;
  }
}

TEST(SerializeBinStreamTest, DamagedCompressedBlocks)
{
  for (bool lzo : {false, true})
  {
    std::string plain = PatternBytes(5000, 13);
    std::string bytes = Saved([&](SerializeBinStream &f) {
      f.SetUseLzo(lzo);
      f.TransferBlock(&plain[0], 5000, true);
    });
    RecordingFrame frame;
    // Half the block bytes are cut off. Either coder must end with ErrorBadData, but only the
    // non-LZO path logs the decoding text.
    std::string cut = bytes.substr(0, bytes.size() / 2);
    QIStrStream in(cut.data(), static_cast<int>(cut.size()));
    SerializeBinStream f(&in);
    f.SetUseLzo(lzo);
    std::string loaded(5000, '\0');
    f.TransferBlock(&loaded[0], 5000, true);
    EXPECT_EQ(SerializeBinStream::ErrorBadData, f.GetError()) << "lzo " << lzo;
    bool logged = false;
    for (const std::string &text : frame.Texts()) logged |= text == "Error in SerializeBinStream decoding";
    EXPECT_EQ(!lzo, logged) << "lzo " << lzo;

    QIStrStream whole(bytes.data(), static_cast<int>(bytes.size()));
    SerializeBinStream g(&whole);
    g.SetUseLzo(lzo);
    // Asking for 6000 bytes from a block holding 5000 also ends with ErrorBadData.
    std::string bigger(6000, '\0');
    g.TransferBlock(&bigger[0], 6000, true);
    EXPECT_EQ(SerializeBinStream::ErrorBadData, g.GetError()) << "a block shorter than asked, lzo " << lzo;
  }
}

TEST(SerializeBinStreamTest, SaveBlockOfAnotherStream)
{
  QOStrStream data;
  data.Write("payload", 7);
  // The 7 bytes come out exactly as written, with no count or header before them.
  std::string bytes = Saved([&](SerializeBinStream &f) { f.SaveBlock(data, true); });
  EXPECT_EQ("payload", bytes);
}
