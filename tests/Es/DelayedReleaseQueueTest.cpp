// Tests of DelayedReleaseQueue: the five-stage delay and pushes from several threads.
#include "Es/Threads/delayedReleaseQueue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(DelayedReleaseQueueTest, StringIsReleasedByTheFifthRotation)
{
  DelayedReleaseQueue queue;
  RString text("kept for a while");
  queue.Push(text);
  // Push keeps a reference of its own, so the count rises from the test's 1 to 2.
  EXPECT_EQ(2, text.GetRefCount());
  for (int rotation = 1; rotation <= 4; ++rotation)
  {
    queue.Rotate();
    EXPECT_EQ(2, text.GetRefCount()) << "rotation " << rotation;
    // After r rotations the copy is expected in stage r, so each Rotate moves every pushed string
    // one stage on.
    EXPECT_FALSE(queue.IsStageEmpty(rotation)) << "rotation " << rotation;
  }
  // The fifth rotation lets go of the copy: the count is back to 1 and every one of the Stages
  // stages is empty.
  queue.Rotate();
  EXPECT_EQ(1, text.GetRefCount());
  for (int stage = 0; stage < DelayedReleaseQueue::Stages; ++stage) EXPECT_TRUE(queue.IsStageEmpty(stage));
}

TEST(DelayedReleaseQueueTest, StagesMoveTogether)
{
  DelayedReleaseQueue queue;
  RString older("older"), newer("newer");
  queue.Push(older);
  // `newer` is pushed one rotation after `older`, so the two always sit one stage apart.
  queue.Rotate();
  queue.Push(newer);
  queue.Rotate();
  queue.Rotate();
  queue.Rotate();
  queue.Rotate();
  EXPECT_EQ(1, older.GetRefCount()) << "five rotations after its push";
  EXPECT_EQ(2, newer.GetRefCount()) << "four rotations after its push";
  queue.Rotate();
  EXPECT_EQ(1, newer.GetRefCount());
}

TEST(DelayedReleaseQueueTest, DestructionReleasesEveryStage)
{
  RString text("held");
  {
    DelayedReleaseQueue queue;
    queue.Push(text);
    queue.Rotate();
    queue.Push(text);
    // The same string pushed twice, into two different stages, holds two references: 1 + 2 = 3.
    EXPECT_EQ(3, text.GetRefCount());
  }
  // Destroying the queue releases what every stage holds, without any further Rotate.
  EXPECT_EQ(1, text.GetRefCount());
}

TEST(DelayedReleaseQueueTest, ThreadsPushWhileOneRotates)
{
  RString text("shared");
  const int threads = 4, perThread = 2000;
  {
    DelayedReleaseQueue queue;
    std::vector<std::thread> pushers;
    for (int t = 0; t < threads; ++t)
      pushers.emplace_back([&] {
        for (int i = 0; i < perThread; ++i) queue.Push(text);
      });
    // These rotations run while the pushers are still pushing, so Push and Rotate overlap.
    for (int i = 0; i < 200; ++i) queue.Rotate();
    for (std::thread &p : pushers) p.join();
    // Once all pushes are done, Stages more rotations drive even the last pushed copies out of the
    // queue.
    for (int i = 0; i < DelayedReleaseQueue::Stages; ++i) queue.Rotate();
    EXPECT_EQ(1, text.GetRefCount()) << "every pushed copy was released";
  }
  EXPECT_EQ(1, text.GetRefCount());
}
