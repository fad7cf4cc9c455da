// Tests of InterlockedStack: order of pushes and moves, ownership, concurrent pushes.
#include "Es/Threads/interlockedStack.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// InterlockedLink supplies the `next` pointer that chains items; the optional counter records each
// delete.
struct Item : InterlockedLink
{
  explicit Item(int v, int *deleted = nullptr) : value(v), deletedCount(deleted) {}
  ~Item()
  {
    if (deletedCount) ++*deletedCount;
  }
  int value;
  int *deletedCount;
};

/// The values of a detached chain, top first; deletes the chain.
std::vector<int> Drain(InterlockedStack<Item> &stack)
{
  std::vector<int> values;
  // PopAll detaches the whole chain at once, top first, and leaves the stack empty.
  Item *item = stack.PopAll();
  while (item)
  {
    Item *next = static_cast<Item *>(item->next);
    values.push_back(item->value);
    delete item;
    item = next;
  }
  return values;
}
} // namespace

TEST(InterlockedStackTest, PushPopAllAndMove)
{
  InterlockedStack<Item> a, b;
  EXPECT_TRUE(a.IsEmpty());
  for (int i = 1; i <= 3; ++i) a.Push(new Item(i));
  EXPECT_FALSE(a.IsEmpty());
  a.MoveAllTo(b);
  EXPECT_TRUE(a.IsEmpty());
  // Pushing 1, 2, 3 leaves 3 on top; MoveAllTo reverses the chain, so 1 ends on top of b.
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Drain(b)) << "moving reverses the order";

  for (int i = 1; i <= 3; ++i) a.Push(new Item(i));
  EXPECT_EQ((std::vector<int>{3, 2, 1}), Drain(a));
  // PopAll on an empty stack answers null.
  EXPECT_EQ(nullptr, a.PopAll());
}

TEST(InterlockedStackTest, TakeHeadFromMovesTheWholeChain)
{
  InterlockedStack<Item> a, b;
  a.Push(new Item(1));
  a.Push(new Item(2));
  // Unlike MoveAllTo, TakeHeadFrom keeps the chain's order: the last pushed stays on top.
  b.TakeHeadFrom(a);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ((std::vector<int>{2, 1}), Drain(b));
}

TEST(InterlockedStackTest, DeleteAllAndDestructorDeleteEntries)
{
  int deleted = 0;
  {
    InterlockedStack<Item> stack;
    stack.Push(new Item(1, &deleted));
    stack.Push(new Item(2, &deleted));
    // DeleteAll deletes every entry and leaves the stack usable for further pushes.
    stack.DeleteAll();
    EXPECT_EQ(2, deleted);
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(new Item(3, &deleted));
  }
  // The destructor deletes the entry pushed after DeleteAll.
  EXPECT_EQ(3, deleted);
}

TEST(InterlockedStackTest, ConcurrentPushesWhileDetachingLoseNothing)
{
  const int threads = 6, perThread = 5000;
  InterlockedStack<Item> stack;
  // Each thread pushes values t * perThread + i, so every value in the range is pushed exactly
  // once and indexes `counts`.
  std::vector<int> counts(threads * perThread, 0);
  std::atomic<bool> pushing{true};
  std::thread drainer([&] {
    // The drainer detaches chains while the pushes go on, so PopAll races Push.
    while (pushing)
      for (int v : Drain(stack)) ++counts[v];
  });
  std::vector<std::thread> pushers;
  for (int t = 0; t < threads; ++t)
    pushers.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i) stack.Push(new Item(t * perThread + i));
    });
  for (std::thread &p : pushers) p.join();
  pushing = false;
  drainer.join();
  // A last drain after all pushers stopped collects what the drainer's final pass missed.
  for (int v : Drain(stack)) ++counts[v];
  // Every value counted exactly once: nothing was lost or seen twice.
  for (size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(1, counts[i]) << i;
}
