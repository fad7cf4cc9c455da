// Free-on-demand memory: the registration order, the balancer, and a file releasing class bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "El/ParamFile/memFreeOnDemand.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "configTestHelpers.hpp"

namespace
{
/// An object holding `items` items of `itemSize` bytes; counts what it is asked.
class FakeHolder : public MemoryFreeOnDemandHelper
{
public:
  // itemSize is 200 bytes unless given, so 5 items hold 1000 bytes.
  FakeHolder(float weight, int items, unsigned itemSize = 200) : _weight(weight), _items(items), _itemSize(itemSize) {}

  float GetWeight() const override
  {
    ++weightQueries;
    return _weight;
  }
  RString GetDebugName() const override { return RString("fake"); }
  unsigned GetMemoryHeld() const override
  {
    ++heldQueries;
    return static_cast<unsigned>(_items) * _itemSize;
  }
  // Gives back one item's size, or 0 once nothing is left.
  unsigned FreeOneItem() override
  {
    ++freeCalls;
    if (_items == 0) return 0;
    --_items;
    return _itemSize;
  }
  // Counts each request, then lets the base class release whole items through FreeOneItem.
  unsigned Free(unsigned size) override
  {
    ++freeRequests;
    return MemoryFreeOnDemandHelper::Free(size);
  }

  int Items() const { return _items; }

  // The tests read these counters; the two query counters are mutable because the const getters
  // raise them.
  mutable int weightQueries = 0;
  mutable int heldQueries = 0;
  int freeRequests = 0;
  int freeCalls = 0;

private:
  float _weight;
  int _items;
  unsigned _itemSize;
};

/// A list head of a test's own, so the global list stays untouched.
struct LocalList : FreeOnDemandListHead
{
  // Links the object before the head of the circular list, so objects are walked in the order they
  // were added.
  void Add(IMemoryFreeOnDemand &object) { object.LinkBefore(this); }
};

TEST(MemFreeOnDemandTest, HelperReleasesWholeItems)
{
  FakeHolder holder(1.0f, 3, 100);
  // The helper releases whole items until it reaches the size: for 150 it takes two items of 100,
  // giving 200, and with no items left it gives 0.
  EXPECT_EQ(100u, holder.Free(0)); // at least one item when any is left
  EXPECT_EQ(200u, holder.Free(150));
  EXPECT_EQ(0u, holder.Free(100));
  FakeHolder more(1.0f, 4, 100);
  EXPECT_EQ(400u, more.FreeAll());
}

TEST(MemFreeOnDemandTest, RegistrationKeepsWeightOrder)
{
  // The list is sorted by weight, with equal weights kept in registration order: light (0.2) comes
  // first, then first and second (both 0.4).
  FakeHolder first(0.4f, 0), light(0.2f, 0), second(0.4f, 0);
  RegisterFreeOnDemand(&first);
  RegisterFreeOnDemand(&light);
  RegisterFreeOnDemand(&second);
  std::vector<IMemoryFreeOnDemand *> order;
  // The walk starts at the head's next node and stops when it comes back to the head.
  for (TLinkBidir<0> *node = GMemoryFreeOnDemandList.next; node != &GMemoryFreeOnDemandList; node = node->next)
    order.push_back(static_cast<IMemoryFreeOnDemand *>(node));
  std::vector<IMemoryFreeOnDemand *> expected = {&light, &first, &second};
  EXPECT_EQ(expected, order);
  // The objects live on the stack, so they are unlinked from the global list before they go away.
  first.Unlink();
  light.Unlink();
  second.Unlink();
}

TEST(MemFreeOnDemandTest, ZeroRequestAsksButFreesNothing)
{
  LocalList list;
  FakeHolder a(0.2f, 5), b(0.4f, 5);
  list.Add(a);
  list.Add(b);
  // A zero request still reads each object's held memory once and its weight, but it sends no Free
  // request.
  EXPECT_EQ(0u, FreeOnDemandCollect(&list, 0));
  EXPECT_EQ(1, a.heldQueries);
  EXPECT_GE(a.weightQueries, 1);
  EXPECT_EQ(1, b.heldQueries);
  EXPECT_EQ(0, a.freeRequests + b.freeRequests);
  a.Unlink();
  b.Unlink();
}

TEST(MemFreeOnDemandTest, BalancesByWeight)
{
  const struct
  {
    const char *name;
    float weights[2];
    int items[2]; ///< of 200 bytes each
    unsigned request;
    unsigned released;
    int left[2];
  } cases[] = {
    // Fair shares of the 1400 bytes kept are about 467 and 933: the lighter object gives all.
    {"lower weight gives first", {0.2f, 0.4f}, {5, 5}, 600, 600, {2, 5}},
    {"equal weights share", {0.5f, 0.5f}, {5, 5}, 800, 800, {3, 3}},
    {"more than everything empties all", {0.2f, 1.0f}, {3, 2}, 100000, 1000, {0, 0}},
  };
  for (const auto &c : cases)
  {
    LocalList list;
    FakeHolder a(c.weights[0], c.items[0]), b(c.weights[1], c.items[1]);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(c.released, FreeOnDemandCollect(&list, c.request)) << c.name;
    EXPECT_EQ(c.left[0], a.Items()) << c.name;
    EXPECT_EQ(c.left[1], b.Items()) << c.name;
    a.Unlink();
    b.Unlink();
  }
}

TEST(MemFreeOnDemandTest, ADryObjectIsNotAskedAgain)
{
  // Holds memory by its own account but releases nothing.
  struct Stuck : FakeHolder
  {
    Stuck() : FakeHolder(0.1f, 10) {}
    unsigned FreeOneItem() override { return 0; }
  } stuck;
  FakeHolder other(1.0f, 5);
  LocalList list;
  list.Add(stuck);
  list.Add(other);
  // Stuck claims 2000 bytes but releases none, so all 1000 bytes come from other, and stuck is
  // asked only once.
  EXPECT_EQ(1000u, FreeOnDemandCollect(&list, 5000));
  EXPECT_EQ(1, stuck.freeRequests);
  stuck.Unlink();
  other.Unlink();
}

TEST(MemFreeOnDemandTest, OthersRaiseTheRequest)
{
  FakeHolder record(1.0f, 10);
  FakeHolder other(1.0f, 1);
  FreeOnDemandRecord records[] = {{&record, 0, false, true}};
  IMemoryFreeOnDemand *others[] = {&other};
  uint64_t counted = 0;
  // The record holds 2000 against the other's 200: the request grows towards the other's level.
  uint64_t released = FreeOnDemandBalance(200, records, 1, others, 1, &counted);
  EXPECT_GT(released, 200u);
  EXPECT_EQ(released, counted);
  // The other object adds to the request, but it is not itself freed: its single item stays.
  EXPECT_EQ(1, other.Items());
}

TEST(MemFreeOnDemandTest, NotifyReachesEveryListedObject)
{
  struct Notified : FakeHolder
  {
    Notified() : FakeHolder(1.0f, 0) {}
    void Notify() override { ++notified; }
    int notified = 0;
  } object;
  RegisterFreeOnDemand(&object);
  unsigned before = FreeOnDemandNotifyCount();
  FreeOnDemandNotifyAll();
  // Each FreeOnDemandNotifyAll call raises the notify count by one and calls Notify on every
  // registered object.
  EXPECT_EQ(before + 1, FreeOnDemandNotifyCount());
  EXPECT_EQ(1, object.notified);
  object.Unlink();
}

TEST(MemFreeOnDemandTest, FileReleasesClassBodiesAndReloadsThem)
{
  ParamFile source;
  ASSERT_EQ(ParamFileOK, ParseConfigText(source, "class C1 { v = 1; }; class C2 { v = 2; }; class C3 { v = 3; };"
                                       "class C4 { v = 4; }; class C5 { v = 5; };"));
  ASSERT_TRUE(source.SaveBin("five.bin"));

  ParamFile file;
  ParamFileContext context(false); // bodies stay on disk until used
  CountedRef<IParamClassSource> owner(new ParamClassOwnerFilename("game", &file, "five.bin"));
  ASSERT_EQ(ParamFileOK, file.ParseBinFile("five.bin", owner, context));
  EXPECT_TRUE(static_cast<IMemoryFreeOnDemand &>(file).IsInList());
  // Right after the load no class body is in memory, so the file holds nothing.
  EXPECT_EQ(0u, file.GetMemoryHeld());
  const char *names[] = {"C1", "C2", "C3", "C4", "C5"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i + 1, file.LookupEntry(names[i])->FindEntry("v")->GetInt());
  // Five bodies read on lookup hold 1000 bytes, 200 each.
  EXPECT_EQ(1000u, file.GetMemoryHeld());

  // Bodies are released whole: a request of 300 takes two bodies, 400 bytes, leaving 600.
  EXPECT_EQ(400u, FreeOnDemand(300));
  EXPECT_EQ(600u, file.GetMemoryHeld());
  EXPECT_EQ(2, file.LookupEntry("C2")->FindEntry("v")->GetInt()); // read again from the file
}
} // namespace
