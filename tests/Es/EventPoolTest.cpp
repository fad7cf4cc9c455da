// Tests of EventPool: reuse of handles, the 256-slot limit, use from several threads.
#include "Es/Threads/eventPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{
/// True when `event` is still an open handle (checked only where the platform can tell).
bool IsOpen(EventHandle event)
{
#ifdef _WIN32
  DWORD flags;
  // GetHandleInformation fails for a handle that is no longer open; on other platforms the test
  // cannot tell and answers true.
  return GetHandleInformation(event, &flags) != 0;
#else
  (void)event;
  return true;
#endif
}
} // namespace

TEST(EventPoolTest, TakeGivesAResetEventAndReusesGivenOnes)
{
  EventPool pool;
  EventHandle first = pool.Take();
  ASSERT_NE(nullptr, first);
  // With nothing given back yet, Take still hands out a new event, reset, and Used stays 0.
  EXPECT_FALSE(OsEventIsSet(first));
  EXPECT_EQ(0, pool.Used());

  // The event is given back set, so the next test can check that Take resets it.
  OsEventSet(first);
  pool.Give(first);
  EXPECT_EQ(1, pool.Used());
  EXPECT_EQ(1, pool.Held());
  EventHandle again = pool.Take();
  EXPECT_EQ(first, again);
  EXPECT_FALSE(OsEventIsSet(again)) << "handed out reset";
  EXPECT_EQ(0, pool.Used());
  pool.Give(again);
}

TEST(EventPoolTest, The257thGivenHandleIsClosed)
{
  std::vector<EventHandle> events;
  // One event more than the pool has slots; the test expects MaxSlots to be 256, so the last one
  // is the 257th.
  for (int i = 0; i < EventPool::MaxSlots + 1; ++i) events.push_back(OsEventCreate());
  {
    EventPool pool;
    for (EventHandle e : events) pool.Give(e);
    // Only MaxSlots events fit; the pool closes the extra one instead of keeping it.
    EXPECT_EQ(256, pool.Used());
    EXPECT_EQ(256, pool.Held());
    EXPECT_TRUE(IsOpen(events[255]));
#ifdef _WIN32
    EXPECT_FALSE(IsOpen(events[256])) << "the 257th is closed at once";
#endif
  }
  // The pool closed what it held (the leak checker of the native build sees the rest).
#ifdef _WIN32
  EXPECT_FALSE(IsOpen(events[0]));
#endif
}

TEST(EventPoolTest, TakingTheLastSlotLowersUsed)
{
  EventPool pool;
  EventHandle a = OsEventCreate(), b = OsEventCreate();
  pool.Give(a);
  pool.Give(b);
  EXPECT_EQ(2, pool.Used());
  // Take empties the lowest occupied slot first; Used stays 2 because slot 1 is still in use.
  EXPECT_EQ(a, pool.Take()) << "the lowest slot first";
  EXPECT_EQ(2, pool.Used()) << "slot 0 was not the last one in use";
  EXPECT_EQ(b, pool.Take());
  // Taking slot 1, the last in use, lowers Used by one to 1, even though slot 0 is empty as well.
  EXPECT_EQ(1, pool.Used());
  // Events taken out belong to the caller, so the test closes them itself.
  OsEventClose(a);
  OsEventClose(b);
}

TEST(EventPoolTest, ThreadsNeverShareOrLoseAHandle)
{
  EventPool pool;
  const int threads = 8, rounds = 2000;
  std::mutex lock;
  std::set<EventHandle> taken, seen;
  std::atomic<int> shared{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
  {
    workers.emplace_back([&] {
      for (int i = 0; i < rounds; ++i)
      {
        EventHandle e = pool.Take();
        {
          std::lock_guard<std::mutex> guard(lock);
          // `taken` holds the handles currently out; an insert that finds one already there means
          // two threads hold it at once.
          if (!taken.insert(e).second) ++shared;
          seen.insert(e);
        }
        EXPECT_FALSE(OsEventIsSet(e));
        // Set before giving back, so the EXPECT_FALSE above checks, on a later round, that Take
        // resets reused events.
        OsEventSet(e);
        {
          std::lock_guard<std::mutex> guard(lock);
          // Erased before Give: once given back, another thread may take the handle at once, and a
          // stale entry would count as sharing.
          taken.erase(e);
        }
        pool.Give(e);
      }
    });
  }
  for (std::thread &w : workers) w.join();
  EXPECT_EQ(0, shared.load()) << "a handle was handed to two threads at once";
  // Handles are reused, so no more than MaxSlots distinct ones are ever made; Held equal to the
  // number seen means none was lost.
  ASSERT_LE(seen.size(), static_cast<size_t>(EventPool::MaxSlots));
  EXPECT_EQ(static_cast<int>(seen.size()), pool.Held()) << "every handle made came back to the pool";
}

TEST(EventPoolTest, StaysUsableAfterDestruction)
{
  // Raw storage keeps the memory valid after the destructor runs, so the pool can be called as
  // late globals would call it.
  alignas(EventPool) unsigned char storage[sizeof(EventPool)];
  EventPool *pool = new (storage) EventPool;
  pool->Give(OsEventCreate());
  pool->~EventPool();
  // Globals destroyed later may still give their events back.
  EventHandle e = pool->Take();
  ASSERT_NE(nullptr, e);
  pool->Give(e);
  // After destruction Take still gives an event, but Give no longer keeps it: Held stays 0.
  EXPECT_EQ(0, pool->Held());
}
