// Tests of EventSignal: spinning acquisition, blocking wait, failed waits.
#include "Es/Threads/eventSignal.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(EventSignalTest, AcquireWithoutWaitFailsOnANeverSignalledSignal)
{
  EventSignal signal;
  EXPECT_FALSE(signal.TryAcquire());
  EXPECT_FALSE(signal.Acquire(false));
  EXPECT_FALSE(signal.IsSignalled());
}

TEST(EventSignalTest, SignalIsTakenOnce)
{
  EventSignal signal;
  EXPECT_TRUE(signal.Signal());
  EXPECT_TRUE(signal.IsSignalled());
  EXPECT_TRUE(signal.Acquire(false));
  EXPECT_FALSE(signal.IsSignalled());
  EXPECT_FALSE(signal.TryAcquire()) << "one signal, one acquisition";
}

TEST(EventSignalTest, SignalFromAnotherThreadEndsAWait)
{
  EventSignal signal;
  std::atomic<bool> acquired{false};
  std::thread waiter([&] { acquired = signal.Acquire(true); });
  signal.Signal();
  waiter.join();
  EXPECT_TRUE(acquired);
  EXPECT_FALSE(signal.IsSignalled());
}

TEST(EventSignalTest, EventLeftSetWithoutTheFlagDoesNotEndAWait)
{
  // A Signal's SetEvent can land after another thread already took its flag; the event is then
  // set while nothing is signalled. Acquire must not take that as a signal.
  EventSignal signal;
  signal.Set();
  std::atomic<bool> sent{false};
  std::thread signaller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sent = true;
    signal.Signal();
  });
  EXPECT_TRUE(signal.Acquire(true));
  EXPECT_TRUE(sent) << "returned before the signal";
  signaller.join();
}

TEST(EventSignalTest, FailedWaitAnswersFalse)
{
  EventSignal noEvent(false);
  EXPECT_FALSE(noEvent.Wait());
  EXPECT_FALSE(noEvent.Acquire(true)) << "there is nothing to wait on";
  EXPECT_TRUE(noEvent.Signal()) << "signalling without an event still raises the flag";
  EXPECT_TRUE(noEvent.Acquire(true));
}

TEST(EventSignalTest, EverySignalIsAcquiredUnderLoad)
{
  // A producer raises the signal only after the consumer took the previous one, so each of the
  // rounds must be acquired exactly once, whether by spinning or by blocking.
  const int rounds = 2000;
  EventSignal ready, taken;
  std::atomic<int> acquired{0};
  std::thread consumer([&] {
    for (int i = 0; i < rounds; ++i)
    {
      if (ready.Acquire(true)) ++acquired;
      taken.Signal();
    }
  });
  for (int i = 0; i < rounds; ++i)
  {
    ready.Signal();
    ASSERT_TRUE(taken.Acquire(true));
  }
  consumer.join();
  EXPECT_EQ(rounds, acquired.load());
}
