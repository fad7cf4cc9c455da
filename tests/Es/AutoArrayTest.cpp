// Tests of AutoArray: growth, resize and removal, reported misuse, failed and oversized storage.
#include "Es/Containers/array.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Es/Strings/rString.hpp"
#include "testAllocator.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// The exact texts the array reports, in the "file(line) : text" form.
const char NegativeSize[] = "Es/Containers/array(784) : Error: can't resize AutoArray to negative size!";
const char OutOfRange[] = "Es/Containers/array(871) : Array index out of range";

AutoArray<int> Numbers(int n)
{
  AutoArray<int> a;
  for (int i = 0; i < n; ++i) a.Append(i);
  return a;
}
} // namespace

TEST(AutoArrayTest, CapacitySeries)
{
  // The expected capacities: the first item takes 32, 32 full grows to 64, 100 full grows to 150,
  // an empty array resized to 500 gets 531, and shrinking to 20 keeps 32.
  struct { const char *name; int start; int resizeTo; int expectedCapacity; } cases[] = {
    {"first item", 0, 1, 32},
    {"33rd item into 32", 32, 33, 64},
    {"101st item into 100", 100, 101, 150},
    {"resize an empty array to 500", 0, 500, 531},
    {"resize within the capacity keeps it", 32, 20, 32},
  };
  for (const auto &c : cases)
  {
    AutoArray<int> a;
    // SetCapacity first, so that the start count fills the storage exactly and the next resize has
    // to grow it.
    if (c.start)
    {
      ASSERT_TRUE(a.SetCapacity(c.start));
    }
    a.Resize(c.start);
    a.Resize(c.resizeTo);
    EXPECT_EQ(c.expectedCapacity, a.MaxSize()) << c.name;
    EXPECT_EQ(c.resizeTo, a.Size()) << c.name;
  }
}

TEST(AutoArrayTest, Appending33ItemsTakesStorageTwice)
{
  TestAllocator allocator;
  AutoArray<int> a;
  for (int i = 0; i < 33; ++i) EXPECT_EQ(i, a.Append(i));
  // Two requests: 32 ints for the first item, then 64 ints when the 33rd item arrives.
  EXPECT_EQ((std::vector<size_t>{32 * sizeof(int), 64 * sizeof(int)}), allocator.sizes);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(i, a[i]);
}

TEST(AutoArrayTest, ResizeClearAndCapacity)
{
  AutoArray<int> a = Numbers(40);
  a.Resize(0);
  EXPECT_EQ(0, a.Size());
  EXPECT_EQ(64, a.MaxSize()) << "Resize(0) keeps the storage";
  a.Clear();
  EXPECT_EQ(0, a.MaxSize());
  EXPECT_EQ(nullptr, a.Data());

  AutoArray<int> b = Numbers(10);
  // From capacity 64, EnsureCapacity(10, 20) shrinks to the maximum 20, and a range of 15 to 30
  // that 20 already satisfies changes nothing.
  b.SetCapacity(64);
  EXPECT_TRUE(b.EnsureCapacity(10, 20));
  EXPECT_EQ(20, b.MaxSize()) << "too large a capacity shrinks to the maximum";
  EXPECT_TRUE(b.EnsureCapacity(15, 30));
  EXPECT_EQ(20, b.MaxSize()) << "within bounds nothing changes";
}

TEST(AutoArrayTest, SetCapacityBelowTheCountDestroysTheCutItems)
{
  RString text("shared");
  AutoArray<RString> a;
  for (int i = 0; i < 5; ++i) a.Append(text);
  // The string itself plus five copies gives 6; cutting to 2 items leaves 3, and Clear leaves only
  // the string's own reference.
  EXPECT_EQ(6, text.GetRefCount());
  a.SetCapacity(2);
  EXPECT_EQ(2, a.Size());
  EXPECT_EQ(2, a.MaxSize());
  EXPECT_EQ(3, text.GetRefCount());
  a.Clear();
  EXPECT_EQ(1, text.GetRefCount());
}

TEST(AutoArrayTest, NegativeSizeIsReportedAndChangesNothing)
{
  RecordingFrame frame;
  AutoArray<int> a = Numbers(3);
  // Each negative size is reported once and returns false, which gives the two identical texts.
  EXPECT_FALSE(a.Resize(-1));
  EXPECT_FALSE(a.Copy(nullptr, -2));
  EXPECT_EQ((std::vector<std::string>{NegativeSize, NegativeSize}), frame.Texts());
  ASSERT_EQ(3, a.Size());
  EXPECT_EQ(2, a[2]);
}

TEST(AutoArrayTest, RemoveRange)
{
  // An out-of-range removal is reported with one line and leaves the array as it was; no case
  // releases storage, so the capacity stays 32.
  struct { const char *name; int index; int n; std::vector<int> expected; bool reported; } cases[] = {
    {"middle", 1, 2, {0, 3, 4}, false},
    {"tail", 3, 2, {0, 1, 2}, false},
    {"everything", 0, 5, {}, false},
    {"nothing", 5, 0, {0, 1, 2, 3, 4}, false},
    {"two from the last index", 4, 2, {0, 1, 2, 3, 4}, true},
    {"negative index", -1, 1, {0, 1, 2, 3, 4}, true},
    {"negative count", 2, -1, {0, 1, 2, 3, 4}, true},
    {"count that overflows the index", 2, 0x7fffffff, {0, 1, 2, 3, 4}, true},
  };
  for (const auto &c : cases)
  {
    RecordingFrame frame;
    AutoArray<int> a = Numbers(5);
    a.RemoveRange(c.index, c.n);
    EXPECT_EQ(c.expected, std::vector<int>(a.begin(), a.end())) << c.name;
    EXPECT_EQ(c.reported ? std::vector<std::string>{OutOfRange} : std::vector<std::string>{}, frame.Texts()) << c.name;
    EXPECT_EQ(32, a.MaxSize()) << c.name;
  }
}

TEST(AutoArrayTest, RemoveRangeReleasesStrings)
{
  RString a("a"), b("b");
  AutoArray<RString> list;
  list.Append(a);
  list.Append(b);
  list.Append(a);
  // Removing the first "a" leaves two references to it: a itself and the last item.
  list.RemoveRange(0, 1);
  EXPECT_EQ(2, a.GetRefCount());
  ASSERT_EQ(2, list.Size());
  EXPECT_STREQ("b", list[0].Data());
  EXPECT_STREQ("a", list[1].Data());
}

TEST(AutoArrayTest, NewStringItemsAreNull)
{
  AutoArray<RString> list;
  list.Resize(3);
  // New string items are null, with a reference count of 0.
  for (const RString &s : list) EXPECT_EQ(0, s.GetRefCount());
  // AppendDefault returns the new item's index, 3.
  EXPECT_EQ(3, list.AppendDefault());
}

TEST(AutoArrayTest, CopyAssignsCopiesAndCuts)
{
  AutoArray<RString> src;
  for (const char *t : {"x", "y", "z"}) src.Append(RString(t));
  AutoArray<RString> copy(src);
  ASSERT_EQ(3, copy.Size());
  // The copy shares each item's text, so the data pointers are equal.
  EXPECT_EQ(src[1].Data(), copy[1].Data()) << "items share their text";

  AutoArray<RString> longer;
  for (const char *t : {"1", "2", "3", "4", "5"}) longer.Append(RString(t));
  longer = src;
  ASSERT_EQ(3, longer.Size());
  EXPECT_STREQ("z", longer[2].Data());
  // Assigning the array to itself keeps its three items.
  longer = longer;
  EXPECT_EQ(3, longer.Size());
}

TEST(AutoArrayTest, AppendOfItsOwnItemWhileGrowing)
{
  AutoArray<RString> list;
  list.Append(RString("first"));
  // list[0] refers into the array's own storage, which growing past 32 items replaces, yet all 40
  // items must still read "first".
  for (int i = 1; i < 40; ++i) list.Append(list[0]);
  for (const RString &s : list) EXPECT_STREQ("first", s.Data());
}

TEST(AutoArrayTest, FailedAllocationIsReportedAndChangesNothing)
{
  AutoArray<int> a = Numbers(32);
  const int *before = a.Data();
  TestAllocator allocator;
  allocator.fail = true;
  RecordingFrame frame;

  // With every allocation failing, Append and AppendDefault return -1 and Resize returns false,
  // while size, capacity, storage and items stay as they were.
  EXPECT_EQ(-1, a.Append(99));
  EXPECT_FALSE(a.Resize(100));
  EXPECT_EQ(-1, a.AppendDefault());
  EXPECT_EQ(32, a.Size());
  EXPECT_EQ(32, a.MaxSize());
  EXPECT_EQ(before, a.Data());
  EXPECT_EQ(31, a[31]);
  std::vector<std::string> texts = frame.Texts();
  ASSERT_EQ(3u, texts.size());
  // The first message names the 64 items of 4 bytes that growing from 32 asked for.
  EXPECT_NE(std::string::npos, texts[0].find(") : AutoArray out of memory for 64 items of 4 bytes")) << texts[0];

  AutoArray<int> empty;
  // A failed first allocation leaves an empty array with no storage.
  EXPECT_EQ(-1, empty.Append(1));
  EXPECT_EQ(0, empty.Size());
  EXPECT_EQ(nullptr, empty.Data());
}

TEST(AutoArrayTest, ByteCountBeyondTheLimitIsReportedAndChangesNothing)
{
  TestAllocator allocator;
  RecordingFrame frame;
  AutoArray<int64_t> a;
  a.Append(7);
  const int tooMany = 0x10000000; // 2 GB of 8-byte items: wraps a 32-bit byte count when doubled
  EXPECT_FALSE(a.Resize(tooMany));
  EXPECT_FALSE(a.SetCapacity(0x7fffffff));
  EXPECT_EQ(1, a.Size());
  EXPECT_EQ(7, a[0]);
  // Only the 32-item block for Append(7) was ever requested; both oversized requests were refused
  // before reaching the allocator.
  EXPECT_EQ((std::vector<size_t>{32 * sizeof(int64_t)}), allocator.sizes) << "nothing asked beyond the limit";
  ASSERT_EQ(2u, frame.Texts().size());
  // 268435456 is 0x10000000 items, 8 bytes each, against a limit of 2147483647 bytes.
  EXPECT_NE(std::string::npos,
            frame.Texts()[0].find(") : AutoArray of 268435456 items of 8 bytes exceeds the size limit of 2147483647 bytes"))
    << frame.Texts()[0];
}

TEST(AutoArrayTest, GrowthStaysWithinTheLimitWhileTheNeedFits)
{
  TestAllocator allocator;
  // The requests fail, so no memory is used, and the allocator still records each requested size.
  allocator.fail = true; // only the asked sizes matter here
  RecordingFrame frame;
  AutoArray<char> a;
  // The need of MaxItems - 10 fits, but the growth on top of it would pass the limit, so the
  // single request is held at MaxItems bytes, one byte per char.
  a.Resize(AutoArray<char>::MaxItems - 10);
  ASSERT_EQ(1u, allocator.sizes.size());
  EXPECT_EQ(static_cast<size_t>(AutoArray<char>::MaxItems), allocator.sizes[0]);
}
