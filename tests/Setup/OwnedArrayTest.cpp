// Tests of COwnedArray: who deletes which item, and when.
#include "Setup/WinApp/ownedArray.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// Counts the living items and records the order of deletion.
struct Item
{
  // living counts the items alive and deleted gathers their names in deletion order. Both are
  // static and shared by the tests, so the first test clears deleted and each test ends with
  // living back at 0.
  static int living;
  static std::string deleted;
  explicit Item(char n) : name(n) { ++living; }
  ~Item() { --living; deleted += name; }
  char name;
};
int Item::living = 0;
std::string Item::deleted;

std::unique_ptr<Item> Make(char n) { return std::unique_ptr<Item>(new Item(n)); }
} // namespace

// Add returns the new index and refuses nullptr with -1. InsertAt puts -3 at the front and 99 at
// the end, so a,c, then b at 1, then 0 and d give 0 a b c d. GetAt and [] give nullptr outside the
// range. Detach(0) hands over '0', RemoveAt(1) deletes b, and index 7 does nothing: a c d remain.
// first is declared after items and is destroyed first, hence "b0acd".
TEST(OwnedArrayTest, OwnershipAndOrder)
{
  Item::deleted.clear();
  {
    COwnedArray<Item> items;
    EXPECT_EQ(0, items.Add(Make('a')));
    EXPECT_EQ(1, items.Add(Make('c')));
    EXPECT_EQ(-1, items.Add(nullptr));
    items.InsertAt(1, Make('b'));
    items.InsertAt(-3, Make('0'));
    items.InsertAt(99, Make('d'));
    ASSERT_EQ(5, items.GetSize());
    EXPECT_EQ('0', items[0]->name);
    EXPECT_EQ('b', items[2]->name);
    EXPECT_EQ('d', items.GetAt(4)->name);
    EXPECT_EQ(nullptr, items.GetAt(5));
    EXPECT_EQ(nullptr, items[-1]);

    std::unique_ptr<Item> first = items.Detach(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(5, Item::living) << "a detached item belongs to the caller";
    EXPECT_EQ('a', items[0]->name);
    items.RemoveAt(1);
    EXPECT_EQ("b", Item::deleted);
    items.RemoveAt(7);
    EXPECT_EQ(nullptr, items.Detach(7));
    EXPECT_EQ(3, items.GetSize());
  }
  EXPECT_EQ(0, Item::living);
  EXPECT_EQ("b0acd", Item::deleted) << "the detached item goes with its holder; the array deletes the rest in order";
}

// RemoveAll deletes every item it holds, which brings living back to 0.
TEST(OwnedArrayTest, RemoveAll)
{
  COwnedArray<Item> items;
  items.Add(Make('x'));
  items.Add(Make('y'));
  items.RemoveAll();
  EXPECT_TRUE(items.IsEmpty());
  EXPECT_EQ(0, Item::living);
}
