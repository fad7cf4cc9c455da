// Tests of RefCount, CountedRef and TrackLLinks: one deletion, self-assignment, threads.
#include "Es/Types/refCount.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Counts its deletions.
class Tracked : public RefCount
{
public:
  // Keeps the caller's counter, which must outlive the object, and increments it in the
  // destructor.
  explicit Tracked(int *deleted) : _deleted(deleted) {}
  ~Tracked() override { ++*_deleted; }

private:
  int *_deleted;
};

// Disposes by recording instead of deleting.
class Pooled : public RefCount
{
public:
  mutable int disposed = 0;
  // The release that brings the count to 0 calls Dispose instead of deleting. Here that only
  // records the call, so a stack object can be released.
  void Dispose() const override { ++disposed; }
  // Overrides the base size, which is 0.0 for a plain RefCount.
  double MemorySize() const override { return 4096.0; }
};
} // namespace

TEST(RefCountTest, TheLastReleaseDeletesOnce)
{
  // Both orders of deletion: only the last reference deletes, and it deletes exactly once.
  for (bool firstGoesFirst : {true, false})
  {
    int deleted = 0;
    auto *first = new CountedRef<Tracked>(new Tracked(&deleted));
    auto *second = new CountedRef<Tracked>(*first);
    EXPECT_EQ(2, (*first)->GetRefCount());
    delete (firstGoesFirst ? first : second);
    EXPECT_EQ(0, deleted);
    delete (firstGoesFirst ? second : first);
    EXPECT_EQ(1, deleted);
  }
}

TEST(RefCountTest, AssignmentAndReset)
{
  int deleted = 0;
  CountedRef<Tracked> ref(new Tracked(&deleted));
  // Self-assignment, and assigning the reference's own pointer, keep the count at 1.
  ref = ref;
  EXPECT_EQ(0, deleted) << "self-assignment keeps the object";
  EXPECT_EQ(1, ref->GetRefCount());
  ref = ref.GetRef();
  EXPECT_EQ(0, deleted);

  CountedRef<Tracked> other(new Tracked(&deleted));
  // other lets go of its only object, which is deleted, and then shares ref's, which raises the
  // count to 2.
  other = ref;
  EXPECT_EQ(1, deleted) << "the old object of the assigned reference goes";
  EXPECT_EQ(2, ref->GetRefCount());

  CountedRef<Tracked> empty;
  empty.Reset();
  EXPECT_TRUE(empty.IsNull());
  other.Reset();
  ref.Reset();
  EXPECT_EQ(2, deleted);
}

TEST(RefCountTest, VirtualOperations)
{
  Pooled pooled;
  EXPECT_EQ(0, pooled.GetRefCount());
  pooled.AddRef();
  EXPECT_EQ(0, pooled.Release());
  EXPECT_EQ(1, pooled.disposed);
  EXPECT_EQ(4096.0, pooled.MemorySize());
  RefCount plain;
  EXPECT_EQ(0.0, plain.MemorySize());
  pooled.AddRef();
  // Copying a RefCount starts the copy at count 0, while pooled stays at 1 until it is released
  // below.
  Pooled copy(pooled);
  EXPECT_EQ(0, copy.GetRefCount()) << "a copy counts its own holders";
  pooled.Release();
}

TEST(RefCountTest, TrackLLinksHoldsItsTarget)
{
  int value = 0;
  // TrackLLinks keeps the pointer it was given and is counted like any other RefCount.
  CountedRef<TrackLLinks> tracker(new TrackLLinks(&value));
  EXPECT_EQ(&value, tracker->GetTarget());
  EXPECT_EQ(1, tracker->GetRefCount());
}

TEST(RefCountTest, ReferencesOnSeveralThreads)
{
  int deleted = 0;
  CountedRef<Tracked> shared(new Tracked(&deleted));
  std::atomic<int> ready(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      ++ready;
      // Each thread spins until all eight have started, so their copies overlap.
      while (ready < 8) {}
      for (int i = 0; i < 20000; ++i)
      {
        CountedRef<Tracked> a = shared;
        CountedRef<Tracked> b;
        b = a;
        a.Reset();
      }
    });
  for (std::thread &t : threads) t.join();
  // All thread copies are gone: the count is back at 1 and nothing was deleted.
  EXPECT_EQ(1, shared->GetRefCount());
  EXPECT_EQ(0, deleted);
  shared.Reset();
  EXPECT_EQ(1, deleted);
}
