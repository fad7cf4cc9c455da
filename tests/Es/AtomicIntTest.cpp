// Tests of AtomicInt.
#include "Es/Threads/atomicInt.hpp"

#include <gtest/gtest.h>

#include <thread>

TEST(AtomicIntTest, ExchangeOperationsAnswerTheOldValue)
{
  AtomicInt value;
  EXPECT_FALSE(value.IsSet());
  value.Store(5);
  // CompareExchange returns the old value and stores only when that value equals its first
  // argument.
  EXPECT_EQ(5, value.CompareExchange(4, 9)) << "no store: the value was not 4";
  EXPECT_EQ(5, value.Load());
  EXPECT_EQ(5, value.CompareExchange(5, 9));
  EXPECT_EQ(9, value.Exchange(2));
  value.SetOne();
  EXPECT_EQ(1, value.Load());
  EXPECT_TRUE(value.IsSet());
}

TEST(AtomicIntTest, WaitNonZeroSeesAnotherThreadsStore)
{
  AtomicInt value;
  std::thread setter([&] { value.Exchange(7); });
  // WaitNonZero returns 7 whenever the setter runs, so it must wait for the store.
  EXPECT_EQ(7, value.WaitNonZero());
  setter.join();
}
