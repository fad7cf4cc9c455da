// Tests of the string banks and banked strings: sharing, letting go, exit reports, threads.
#include "Es/Strings/bString.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testAllocator.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
// Banks of their own, so the tests do not depend on the program's global banks.
RStringBank TestBank;
// A case-insensitive bank of its own, for the BankedNoCase strings.
RStringBankNoCase TestBankNoCase;
// The bank is a template argument, so every Banked string uses TestBank.
typedef RStringBankedT<RStringBank, TestBank> Banked;
typedef RStringBankedT<RStringBankNoCase, TestBankNoCase> BankedNoCase;
} // namespace

TEST(StringBankTest, EqualTextsShareOneBlockUntilTheLastGoes)
{
  {
    Banked a("abc");
    Banked b(std::string("abc").c_str());
    EXPECT_EQ(a.Data(), b.Data());
    EXPECT_TRUE(a == b);
    // The bank holds one reference of its own besides the two banked strings.
    EXPECT_EQ(3, a.GetRString().GetRefCount()) << "the bank and two banked strings";
    EXPECT_FALSE(RStringBank::IsNull(TestBank.Find("abc")));
  }
  // When the last banked string goes, the bank removes the entry.
  EXPECT_TRUE(RStringBank::IsNull(TestBank.Find("abc")));
  EXPECT_EQ(0, TestBank.NItems());
}

TEST(StringBankTest, NoCaseBankSharesTextsDifferingInCase)
{
  // Both spellings share one entry, which keeps the spelling inserted first.
  BankedNoCase a("Data\\Bank.pbo");
  BankedNoCase b("data\\bank.PBO");
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_STREQ("Data\\Bank.pbo", b.Data());
  EXPECT_EQ(1, TestBankNoCase.NItems());
}

TEST(StringBankTest, EmptyAndNullTexts)
{
  Banked none(nullptr);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(0, TestBank.NItems()) << "a null text never reaches the bank";
  {
    // The empty text does reach the bank, as an entry holding an empty RString. That entry stays
    // after the banked string goes, so it is erased by hand to leave the bank empty for later
    // tests.
    Banked empty("");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(0, empty.GetRString().GetRefCount());
    EXPECT_EQ(1, TestBank.NItems()) << "the bank keeps a null entry for the empty text";
  }
  EXPECT_EQ(1, TestBank.NItems());
  EXPECT_TRUE(TestBank.Erase(""));
}

TEST(StringBankTest, AssignmentLetsGoOfTheOldText)
{
  Banked a("first");
  Banked b("second");
  // a was the only holder of "first", so the bank drops that entry.
  a = b;
  EXPECT_TRUE(RStringBank::IsNull(TestBank.Find("first")));
  EXPECT_EQ(a.Data(), b.Data());
  a = a;
  EXPECT_STREQ("second", a.Data());
  EXPECT_EQ(1, TestBank.NItems());
}

TEST(StringBankTest, PlainCopyKeepsTheTextInTheBank)
{
  RString copy;
  {
    Banked a("kept");
    // A plain RString copy does not take the entry out of the bank, so the test erases it by hand.
    copy = a.GetRString();
  }
  EXPECT_FALSE(RStringBank::IsNull(TestBank.Find("kept"))) << "only banked strings take texts out";
  copy = RString();
  EXPECT_TRUE(TestBank.Erase("kept"));
}

TEST(StringBankTest, DestroyedBankReportsTextsStillHeld)
{
  RecordingFrame frame;
  RString held;
  {
    std::unique_ptr<RStringBank> bank(new RStringBank);
    // FindOrInsert returns the stored RString. In the report, "abc" shows 2 (the bank and held)
    // and "twice" shows 3 (the bank, twice and also). "free" is held only by the bank, so it is
    // not reported.
    held = *bank->FindOrInsert("abc");
    bank->FindOrInsert("free");
    RString twice = *bank->FindOrInsert("twice");
    held = held; // self-assignment changes no count
    RString also = twice;
    bank.reset();
    EXPECT_EQ(2, twice.GetRefCount()) << "the bank let go of its own reference";
  }
  std::vector<std::string> texts = frame.Texts();
  ASSERT_EQ(3u, texts.size());
  EXPECT_EQ("RStringBank destruct", texts[0]);
  // The order in which the remaining texts are reported is not fixed, so the texts are sorted
  // before the checks.
  std::sort(texts.begin() + 1, texts.end());
  EXPECT_EQ("Error: String abc late release (2)", texts[1]);
  EXPECT_EQ("Error: String twice late release (3)", texts[2]);
  EXPECT_EQ(1, held.GetRefCount());
}

TEST(StringBankTest, BankedStringsOnSeveralThreads)
{
  const int threadCount = 8, rounds = 3000, names = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([t] {
      std::vector<Banked> kept;
      for (int i = 0; i < rounds; ++i)
      {
        // 40 names over 8 threads, so threads insert and release the same texts at the same time.
        std::string name = "name" + std::to_string((i * 7 + t) % names);
        Banked a(name.c_str());
        Banked b = a;
        BankedNoCase c(name.c_str());
        if (std::string(a.Data()) != name || a.Data() != b.Data()) ADD_FAILURE() << name;
        // Up to 10 copies are kept across rounds, so some texts outlive the round that made them.
        if (i % 5 == 0) kept.push_back(a);
        if (kept.size() > 10) kept.erase(kept.begin());
      }
    });
  for (std::thread &t : threads) t.join();
  // Once all threads are done, both banks are empty and TestBank has freed its buckets.
  EXPECT_EQ(0, TestBank.NItems());
  EXPECT_FALSE(TestBank.HasBuckets());
  EXPECT_EQ(0, TestBankNoCase.NItems());
}

TEST(StringBankTest, TextTheBankCannotStoreIsKeptPrivately)
{
  RecordingFrame frame;
  Banked stored("stored");
  TestAllocator allocator;
  // Every allocation now fails, so the bank cannot store new texts. These strings keep private
  // copies and are compared by their text, so a and b differ while c and d compare equal.
  allocator.fail = true;
  Banked a("unstored");
  Banked b("UNSTORED");
  BankedNoCase c("unstored");
  BankedNoCase d("UNSTORED");
  EXPECT_STREQ("unstored", a.Data());
  EXPECT_TRUE(RStringBank::IsNull(TestBank.Find("unstored")));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(c == d) << "compared as the case-insensitive bank compares";
  EXPECT_FALSE(frame.Texts().empty()) << "the failed storage was reported";
}
