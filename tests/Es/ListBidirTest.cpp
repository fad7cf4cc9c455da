// Tests of TLinkBidir and the lists built on it.
#include "Es/Containers/listBidir.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An object that can sit in two lists at once.
struct Item : TLinkBidir<0>, TLinkBidir<1>
{
  // Stores the payload that Values reads back, so each test can check list order by numbers.
  explicit Item(int v) : value(v) {}
  int value;
};

// Walks from First through Next until null, so the result shows the list's order; it works for any
// list whose items are Item.
template <class List>
std::vector<int> Values(const List &list)
{
  std::vector<int> values;
  for (Item *i = list.First(); i; i = list.Next(i)) values.push_back(i->value);
  return values;
}
} // namespace

TEST(ListBidirTest, InsertWalkAndRemove)
{
  Item a(1), b(2), c(3);
  TListBidir<Item> list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(nullptr, list.First());
  // Insert appends at the tail: the walk below reads 1, 2, 3 and c is Last.
  list.Insert(&a);
  list.Insert(&b);
  list.Insert(&c);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(list));
  EXPECT_EQ(&c, list.Last());
  EXPECT_EQ(&b, list.Prev(&c));
  EXPECT_EQ(nullptr, list.Prev(&a));
  list.Remove(&b);
  // Item has two link bases, so the cast picks link 0, the one this test checks.
  EXPECT_FALSE(static_cast<TLinkBidir<0> &>(b).IsInList());
  EXPECT_EQ((std::vector<int>{1, 3}), Values(list));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(static_cast<TLinkBidir<0> &>(a).IsInList());
}

TEST(ListBidirTest, UnlinkEdgeCases)
{
  Item lone(0);
  TLinkBidir<0> &node = lone;
  // Unlinking a node that was never inserted leaves it unlinked with a null next.
  node.Unlink();
  EXPECT_FALSE(node.IsInList());
  EXPECT_EQ(nullptr, node.next);

  TListBidir<Item> list;
  list.Insert(&lone);
  // Unlinking through the node alone, without the list, still leaves the list empty.
  node.Unlink();
  EXPECT_TRUE(list.IsEmpty()) << "the head points at itself again";
  EXPECT_EQ(nullptr, list.First());
}

TEST(ListBidirTest, CountedListAndTwoListsAtOnce)
{
  Item a(1), b(2);
  {
    TListBidirCounted<Item, 0> first;
    TListBidirCounted<Item, 1> second;
    first.Insert(&a);
    first.Insert(&b);
    // b sits in both lists at once through its two link bases, and each list keeps its own count.
    second.Insert(&b);
    EXPECT_EQ(2, first.Size());
    EXPECT_EQ(1, second.Size());
    EXPECT_EQ((std::vector<int>{1, 2}), Values(first));
    EXPECT_EQ((std::vector<int>{2}), Values(second));
    first.Remove(&a);
    EXPECT_EQ(1, first.Size());
    first.Clear();
    EXPECT_EQ(0, first.Size());
    // Clearing the first list leaves b's link 1 in the second list.
    EXPECT_TRUE(static_cast<TLinkBidir<1> &>(b).IsInList());
  }
  EXPECT_FALSE(static_cast<TLinkBidir<1> &>(b).IsInList()) << "a destroyed list unlinks its nodes";
}

TEST(ListBidirTest, CopiedNodeIsNotLinked)
{
  Item a(1);
  TListBidir<Item> list;
  list.Insert(&a);
  // The copy gets unlinked links, and the original stays the list's only item.
  Item copy(a);
  EXPECT_FALSE(static_cast<TLinkBidir<0> &>(copy).IsInList());
  EXPECT_EQ((std::vector<int>{1}), Values(list));
}
