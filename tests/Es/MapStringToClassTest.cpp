// Tests of MapStringToClass: hashes, bucket growth, replace and erase, the nil item, ForEachItem,
// names made to collide under the unkeyed hash.
#include "Es/Containers/hashMap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "testAllocator.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// Items are their own keys; the NoCase variant ignores ASCII case when hashing and comparing.
typedef MapStringToClass<RString> StringSet;
typedef MapStringToClass<RString, AutoArray<RString>, MapClassTraitsNoCase<RString>> StringSetNoCase;

// An item with a key and a payload.
struct Named
{
  RString name;
  int value;
  // GetKey gives the text the map hashes and compares, so Named is keyed by name alone and value
  // is payload.
  const char *GetKey() const { return name.Data(); }
};
typedef MapStringToClass<Named> NamedSet;

std::string Key(int i) { return "key" + std::to_string(i); }

// Inserts key0 to key(n-1); later tests look items up by the same Key names.
void Fill(StringSet &set, int n)
{
  for (int i = 0; i < n; ++i) set.Insert(RString(Key(i).c_str()));
}
} // namespace

TEST(MapStringToClassTest, Hashes)
{
  // Expected values follow h = h * 33 + c from the seed: "abc" gives ((97 * 33 + 98) * 33) + 99 =
  // 108966. The no-case hash of "ABC" equals it, and "\xff" gives 255, so bytes are read unsigned.
  struct { const char *key; unsigned seed; unsigned exact; unsigned noCase; } cases[] = {
    {"", 0, 0, 0},
    {"a", 0, 97, 97},
    {"abc", 0, 108966, 108966},
    {"ABC", 0, 65 * 33 * 33 + 66 * 33 + 67, 108966},
    {"\xff", 0, 255, 255},
    {"a", 5, 5 * 33 + 97, 5 * 33 + 97},
    {"zzzzzzzzzzzz", 0, 0, 0}, // wraps 32 bits: computed below
  };
  for (auto &c : cases)
  {
    // The twelve-'z' values pass 32 bits, so they are computed here with unsigned wraparound
    // instead of being written out.
    if (std::string(c.key) == "zzzzzzzzzzzz")
    {
      unsigned h = 0;
      for (int i = 0; i < 12; ++i) h = h * 33u + 'z';
      c.exact = c.noCase = h;
    }
    EXPECT_EQ(c.exact, CalculateStringHash(c.key, c.seed)) << c.key;
    EXPECT_EQ(c.noCase, CalculateStringHashNoCase(c.key, c.seed)) << c.key;
  }
  StringSet set;
  // HashIndex reduces the keyed hash, not CalculateStringHash, modulo the bucket count: 15 by
  // default, or the count passed.
  EXPECT_EQ(static_cast<int>(KeyedStringHash("abc") % 15), set.HashIndex("abc")) << "the maps hash with the keyed hash";
  EXPECT_EQ(static_cast<int>(KeyedStringHash("abc") % 31), set.HashIndex("abc", 31));
  EXPECT_EQ('a', AsciiToLower('A'));
  EXPECT_EQ('[', AsciiToLower('['));
  // Only A to Z change: '[' and the high byte 0xC1 come back as they are.
  EXPECT_EQ('\xC1', AsciiToLower('\xC1'));
}

TEST(MapStringToClassTest, BucketGrowth)
{
  // Bucket counts go 15, 31, 63, 127, and each grows once items pass 16 per bucket: 240 = 16 x 15
  // fits, 241 moves to 31; 496 = 16 x 31 fits, 497 moves to 63; 1008 = 16 x 63 fits, 1009 moves to
  // 127.
  struct { int items; int buckets; } cases[] = {
    {0, 15}, {1, 15}, {240, 15}, {241, 31}, {496, 31}, {497, 63}, {1008, 63}, {1009, 127},
  };
  for (const auto &c : cases)
  {
    StringSet set;
    Fill(set, c.items);
    EXPECT_EQ(c.buckets, set.NTables()) << c.items;
    EXPECT_EQ(c.items, set.NItems());
    // An empty set reports 15 tables yet has no bucket storage until the first insert.
    EXPECT_EQ(c.items > 0, set.HasBuckets());
    for (int i = 0; i < c.items; ++i) ASSERT_FALSE(StringSet::IsNull(set.Find(Key(i).c_str()))) << i;
  }
  StringSet big(1000);
  Fill(big, 300);
  // 300 items over 1000 buckets is far below 16 per bucket, so the count given to the constructor
  // stays.
  EXPECT_EQ(1000, big.NTables()) << "a set built larger grows only when full";
}

TEST(MapStringToClassTest, BucketsGrowByDoublingFromOne)
{
  StringSet set(1);
  Fill(set, 5);
  // With one bucket all five items share it, and its array grows by doubling to a capacity of 8.
  EXPECT_EQ(8, set.GetTable(0).MaxSize());
  EXPECT_EQ(5, set.GetTable(0).Size());
}

TEST(MapStringToClassTest, InsertReplacesAnItemOfTheSameKey)
{
  NamedSet set;
  set.Insert({RString("a"), 1});
  set.Insert({RString("b"), 2});
  // A second "a" replaces the first instead of adding one, so the count stays 2 and Find sees
  // value 3.
  set.Insert({RString("a"), 3});
  EXPECT_EQ(2, set.NItems());
  EXPECT_EQ(3, set.Find("a")->value);
  EXPECT_TRUE(NamedSet::IsNull(set.Find("c")));
  EXPECT_TRUE(NamedSet::NotNull(set.Find("b")));
}

TEST(MapStringToClassTest, EmptySetAndNilItem)
{
  StringSet set;
  EXPECT_EQ(15, set.NTables());
  EXPECT_FALSE(set.HasBuckets());
  // A miss returns the address of the shared Nil item, not null; IsNull and NotNull test for it.
  EXPECT_EQ(&StringSet::Nil(), set.Find("anything"));
  EXPECT_FALSE(set.Erase("anything"));
  EXPECT_GE(set.Insert(RString("")), 0) << "the empty text is a key like any other";
  EXPECT_TRUE(StringSet::NotNull(set.Find("")));
}

TEST(MapStringToClassTest, ErasingTheLastItemGivesTheBucketsBack)
{
  StringSet set(100);
  set.Insert(RString("one"));
  set.Insert(RString("two"));
  // Erasing the same key a second time returns false.
  EXPECT_TRUE(set.Erase("one"));
  EXPECT_FALSE(set.Erase("one"));
  EXPECT_EQ(100, set.NTables());
  EXPECT_TRUE(set.Erase("two"));
  EXPECT_FALSE(set.HasBuckets());
  // Removing the last item frees the buckets, and the count returns to the default 15, not the 100
  // the set was built with.
  EXPECT_EQ(15, set.NTables());
  EXPECT_EQ(0, set.NItems());
}

TEST(MapStringToClassTest, NoCaseKeysDifferingInCaseAreOneEntry)
{
  StringSetNoCase set;
  set.Insert(RString("Data\\Bank"));
  set.Insert(RString("DATA\\bank"));
  EXPECT_EQ(1, set.NItems());
  // The second insert replaced the first, so the stored text is the later spelling.
  EXPECT_STREQ("DATA\\bank", set.Find("data\\BANK")->Data());
  // Folding covers ASCII only, so the trailing 0xC1 byte makes this key differ.
  EXPECT_TRUE(StringSetNoCase::IsNull(set.Find("data\\bank\xC1")));
  StringSet exact;
  exact.Insert(RString("Data"));
  EXPECT_TRUE(StringSet::IsNull(exact.Find("data")));
}

TEST(MapStringToClassTest, NoBucketsToMake)
{
  struct { const char *name; int buckets; } cases[] = {{"zero", 0}, {"negative", -3}};
  for (const auto &c : cases)
  {
    StringSet set;
    // With zero or negative buckets, Insert cannot place an item and returns -1; the bucket count
    // stays as given.
    set.Reset(c.buckets);
    EXPECT_EQ(-1, set.Insert(RString("x"))) << c.name;
    EXPECT_EQ(0, set.NItems()) << c.name;
    EXPECT_EQ(c.buckets, set.NTables()) << c.name;
  }
}

TEST(MapStringToClassTest, FailedBucketStorageIsReported)
{
  StringSet set;
  set.Insert(RString("kept"));
  TestAllocator allocator;
  // While the allocator fails, a fresh set cannot get its first bucket storage and reports -1.
  allocator.fail = true;
  RecordingFrame frame;
  StringSet fresh;
  EXPECT_EQ(-1, fresh.Insert(RString("x")));
  EXPECT_EQ(0, fresh.NItems());
  // Every one of the 300 inserts fails, yet the item stored before the failures is kept and can
  // still be found, and the frame collects the reports.
  Fill(set, 300); // every new bucket storage and the rehash fail
  EXPECT_EQ(1, set.NItems());
  EXPECT_FALSE(StringSet::IsNull(set.Find("kept")));
  EXPECT_FALSE(frame.Texts().empty());
}

TEST(MapStringToClassTest, RehashAndFindOrInsert)
{
  StringSet set;
  Fill(set, 50);
  // Rehash takes a count below the growth threshold as given: 50 items over 7 buckets.
  EXPECT_TRUE(set.Rehash(7));
  EXPECT_EQ(7, set.NTables());
  EXPECT_EQ(50, set.NItems());
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(StringSet::NotNull(set.Find(Key(i).c_str())));
  RString *found = set.FindOrInsert("new");
  EXPECT_STREQ("new", found->Data());
  // The second call finds the existing item, so only one item is added: 50 + 1 = 51.
  EXPECT_EQ(found, set.FindOrInsert("new"));
  EXPECT_EQ(51, set.NItems());
}

TEST(MapStringToClassTest, ForEachItemVisitsEveryItem)
{
  StringSet set;
  Fill(set, 300);
  std::map<std::string, int> seen;
  // The callback gets each item, the set, and the context pointer passed as ForEachItem's last
  // argument.
  set.ForEachItem([&](RString &item, StringSet *, void *context) {
    EXPECT_EQ(&seen, context);
    ++seen[item.Data()];
  }, &seen);
  EXPECT_EQ(300u, seen.size());
  for (const auto &s : seen) EXPECT_EQ(1, s.second) << s.first;
}

TEST(MapStringToClassTest, ForEachItemWithAFunctionThatErases)
{
  struct { const char *name; int items; } cases[] = {{"the only item", 1}, {"every item", 300}};
  for (const auto &c : cases)
  {
    StringSet set;
    Fill(set, c.items);
    int calls = 0;
    // The key is copied before Erase so that Erase does not read from the item it removes.
    set.ForEachItem([&](RString &item, StringSet *s, void *) {
      ++calls;
      RString key = item;
      EXPECT_TRUE(s->Erase(key.Data()));
    });
    // Erasing during the walk skips no item and visits none twice: calls equal the starting count,
    // and the buckets are given back.
    EXPECT_EQ(c.items, calls) << c.name;
    EXPECT_EQ(0, set.NItems()) << c.name;
    EXPECT_FALSE(set.HasBuckets()) << c.name;
  }
}

TEST(MapStringToClassTest, ForEachItemWithAFunctionThatInserts)
{
  StringSet set;
  Fill(set, 240);
  std::map<std::string, int> seen;
  bool inserted = false;
  // The first callback takes the set from 240 to 241 items, past 16 per bucket, so it rehashes
  // during the walk; seen must still hold all 241 names, extra included.
  set.ForEachItem([&](RString &item, StringSet *s, void *) {
    ++seen[item.Data()];
    if (!inserted)
    {
      inserted = true;
      s->Insert(RString("extra")); // the 241st item: the set rehashes to 31 buckets
    }
  });
  EXPECT_EQ(31, set.NTables());
  EXPECT_EQ(241u, seen.size()) << "nothing skipped";
}

TEST(MapStringToClassTest, NoCaseSetsHashFoldedKeys)
{
  StringSetNoCase set;
  for (const char *key : {"Data\\Bank.PBO", "MIXED_case_9", "\xC1\xE1 Z"})
  {
    std::string lower = key;
    for (char &c : lower) c = AsciiToLower(c);
    // For each key and several bucket counts, the no-case index of the key must equal the index of
    // its ASCII-lowered form.
    for (int buckets : {15, 31, 1021, 65535})
      EXPECT_EQ(set.HashIndex(lower.c_str(), buckets), set.HashIndex(key, buckets)) << key << " in " << buckets;
  }
}

// Names made to share one h * 33 hash fill one bucket of an unkeyed map, and every insert and
// lookup compares against all of them. Under the keyed hash they spread like any names: no
// bucket holds more than a few times the average.
TEST(MapStringToClassTest, NamesSharingTheOldHashSpreadOverTheBuckets)
{
  const int count = 8192;
  std::vector<std::string> names = CollidingNames(count, "n");
  for (const std::string &name : names)
  {
    // The test depends on CollidingNames really giving one shared unkeyed hash, exact and no-case;
    // otherwise the spread check below proves nothing.
    ASSERT_EQ(CalculateStringHash(names[0].c_str()), CalculateStringHash(name.c_str())) << name;
    ASSERT_EQ(CalculateStringHashNoCase(names[0].c_str()), CalculateStringHashNoCase(name.c_str())) << name;
  }
  auto longestBucket = [](const auto &set) {
    int longest = 0;
    // GetTable(b).Size() is the number of items in bucket b.
    for (int b = 0; b < set.NTables(); ++b) longest = std::max(longest, set.GetTable(b).Size());
    return longest;
  };
  StringSet exact;
  StringSetNoCase noCase;
  for (const std::string &name : names)
  {
    exact.Insert(RString(name.c_str()));
    noCase.Insert(RString(name.c_str()));
  }
  ASSERT_EQ(count, exact.NItems());
  ASSERT_EQ(count, noCase.NItems());
  // 511 buckets hold up to 16 x 511 = 8176 items, fewer than 8192, so the set grows once more to
  // 1023.
  EXPECT_EQ(1023, exact.NTables());
  // About 8 items a bucket; 64 has a chance below 1e-30 for a keyed hash.
  EXPECT_LT(longestBucket(exact), 64);
  EXPECT_LT(longestBucket(noCase), 64);

  // Every name is found (in upper case too where case is ignored), and erased.
  for (const std::string &name : names)
  {
    std::string upper = name;
    // Upper-cases only a to z, matching the ASCII-only folding of the no-case set.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    ASSERT_TRUE(StringSet::NotNull(exact.Find(name.c_str()))) << name;
    ASSERT_TRUE(StringSet::IsNull(exact.Find(upper.c_str()))) << upper;
    ASSERT_STREQ(name.c_str(), noCase.Find(upper.c_str())->Data());
  }
  for (const std::string &name : names) ASSERT_TRUE(exact.Erase(name.c_str())) << name;
  // Erasing all 8192 names gives the buckets back, as with any last erase.
  EXPECT_FALSE(exact.HasBuckets());
}
