// Classes: lookup through bases and enclosing classes, context paths, the index, members, locks.
#include <gtest/gtest.h>

#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "paramTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// The tree used by most cases, built in code:
///   file "f"
///     class Base { inherited = "b"; shared = 1; class Inner {}; }
///     class Top { x = 1; class Sub: Base { v = 2; shared = 3; }; }
///     y = 5
class ParamClassTest : public ::testing::Test
{
protected:
  // Base must exist before Sub takes it as a base through SetBase, and Sub adds its own "shared"
  // after that, so Sub's 3 shadows Base's 1 in the lookup cases below.
  void SetUp() override
  {
    file.SetName(RStringBanked("f"));
    base = file.AddClass("Base");
    base->Add(RString("inherited"), RString("b"));
    base->Add(RString("shared"), 1);
    base->AddClass(RString("Inner"));
    top = file.AddClass("Top");
    top->Add(RString("x"), 1);
    sub = top->AddClass(RString("Sub"));
    sub->SetBase(base);
    sub->Add(RString("v"), 2);
    sub->Add(RString("shared"), 3);
    file.Add(RString("y"), 5);
  }

  ParamFile file;
  // Each fixture ref holds one lock on its class; LocksCountReferences counts this ref among
  // Base's three locks, and the deletion cases reset these refs to let the tree release a class.
  ParamClassRef base, top, sub;
};

TEST_F(ParamClassTest, ContextPaths)
{
  // A class's own path ends in "/", while a member's path joins the class path and the member name
  // with "." instead.
  EXPECT_STREQ("f/Top/Sub/", sub->GetContext());
  EXPECT_STREQ("f/Top/Sub.x", sub->GetContext("x"));
  EXPECT_STREQ("f/", file.GetContext());
  EXPECT_STREQ("f.y", file.GetContext("y"));
  ParamEntryRef v = sub->FindEntryNoInheritance("v");
  EXPECT_STREQ("v/", v->GetContext()); // values have no parent link
  // The error entry has an empty name, so its context is the separator alone.
  EXPECT_STREQ("/", GEntryError.GetContext());

  // The 600-character name makes the path overflow: it is cut to 511 characters, keeping the
  // front, so "f/Top/Sub/" (10) plus 501 'd's remain.
  ParamClassRef deep = sub->AddClass(RString(std::string(600, 'd').c_str()));
  RString path = deep->GetContext();
  EXPECT_EQ(511, path.GetLength());
  EXPECT_EQ("f/Top/Sub/ddd", std::string(path.Data(), 13));
}

// One row per name looked up in Sub; a null owner means the row expects the error reference and a
// report with code 3.
struct LookupCase
{
  const char *name;      ///< looked up in Sub
  const char *owner;     ///< context of the answer's owner, or null for the error reference
  const char *value;     ///< GetValueString of a value found, or null for a class
};

TEST_F(ParamClassTest, LookupThroughTheBaseChain)
{
  const LookupCase cases[] = {
    {"v", "f/Top/Sub/", "2"},
    {"V", "f/Top/Sub/", "2"},             // case ignored
    {"shared", "f/Top/Sub/", "3"},        // own member before the base's
    {"inherited", "f/Top/Sub/", "b"},     // a value found in the base: owner is the class asked
    {"INNER", "f/Base/Inner/", nullptr},  // a class found in the base answers itself
    {"x", nullptr, nullptr},              // never the enclosing class
    {"y", nullptr, nullptr},
  };
  // Every row runs twice: first with a plain scan, then after OptimizeFind has built the name
  // index, so both lookup paths must give the same answers.
  for (bool indexed : {false, true})
  {
    if (indexed) sub->OptimizeFind();
    for (const LookupCase &c : cases)
    {
      // A fresh frame per row, so only this lookup's reports are counted.
      RecordingFrame frame;
      // The count is read outside the inner scope, so the check after it proves the returned ref
      // gave back every lock it took.
      int locks = sub->GetLockCount();
      {
        ParamEntryRef found = sub->LookupEntry(c.name);
        if (!c.owner)
        {
          EXPECT_TRUE(found->IsError()) << c.name;
          EXPECT_EQ(&GEntryError, found.GetOwner()) << c.name;
          ASSERT_EQ(1u, frame.Entries().size()) << c.name;
          EXPECT_EQ(3, frame.Entries()[0].code);
          // The report names the missing member with the same "." path form as GetContext("x").
          EXPECT_EQ(std::string("No entry 'f/Top/Sub.") + c.name + "'.", frame.Texts()[0]);
          // Error rows leave here, after the inner scope has released the ref, and skip the lock
          // comparison.
          continue;
        }
        // For "inherited" the value lives in Base, yet the owner is Sub, the class asked; for
        // "INNER" the owner is the class found.
        EXPECT_STREQ(c.owner, found.GetOwner()->GetContext()) << c.name << indexed;
        if (c.value)
          EXPECT_STREQ(c.value, found->GetValueString()) << c.name;
        else
          EXPECT_EQ(found.GetOwner(), found.GetEntry()) << c.name;
        EXPECT_TRUE(frame.Texts().empty()) << c.name;
      }
      EXPECT_EQ(locks, sub->GetLockCount()) << c.name;
    }
  }
}

TEST_F(ParamClassTest, MissingTopLevelNameOnTheFile)
{
  RecordingFrame frame;
  int locks = GEntryError.GetLockCount();
  {
    ParamEntryRef missing = file.LookupEntry("name");
    // The missing name answers a ref to GEntryError, which takes one lock on it until the ref
    // leaves scope.
    EXPECT_EQ(locks + 1, GEntryError.GetLockCount());
    EXPECT_STREQ("", missing->GetValueString());
    EXPECT_EQ(0, missing->GetInt());
  }
  EXPECT_EQ(locks, GEntryError.GetLockCount());
  // The first report is the failed lookup; each read on the error entry then adds "'/' is not a
  // value", while GetValueString answers "" and GetInt answers 0.
  EXPECT_EQ((std::vector<std::string>{"No entry 'f.name'.", "'/' is not a value", "'/' is not a value"}), frame.Texts());
}

TEST_F(ParamClassTest, ScopedLookupAndPaths)
{
  // FindEntry stays in the class and its bases; with parents set the enclosing classes follow.
  EXPECT_TRUE(sub->FindEntry("x").IsNull());
  // With both flags set, x is found in the enclosing Top, and the answer's owner is Top; "shared"
  // below still gives Sub's own 3, so the class and its bases come before the enclosing class.
  ParamEntryRef x = sub->FindEntryScoped("x", true, true);
  ASSERT_TRUE(x.NotNull());
  EXPECT_EQ(1, x->GetInt());
  EXPECT_EQ(top.GetRef(), x.GetOwner());
  EXPECT_EQ(3, sub->FindEntryScoped("shared", true, true)->GetInt());

  // FindEntryPath answers the deepest class it reached: a value name, a trailing slash, or a
  // missing segment ("Top/missing/x" stops at Top) all end at the last class found, and "" or "y"
  // end at the file.
  EXPECT_EQ(sub.GetRef(), file.FindEntryPath("Top/Sub/v").GetEntry());
  EXPECT_EQ(sub.GetRef(), file.FindEntryPath("Top/Sub").GetEntry());
  EXPECT_EQ(sub.GetRef(), file.FindEntryPath("Top/Sub/").GetEntry());
  EXPECT_EQ(top.GetRef(), file.FindEntryPath("Top/missing/x").GetEntry());
  EXPECT_EQ(&file, file.FindEntryPath("").GetEntry());
  EXPECT_EQ(&file, file.FindEntryPath("y").GetEntry());

  EXPECT_TRUE(sub->HasVisibleEntry("inherited"));
  EXPECT_FALSE(sub->HasVisibleEntry("x")); // a class with a base does not ask its parent
  // Top has no base, so its parent's "y" counts as visible.
  EXPECT_TRUE(top->HasVisibleEntry("y"));

  EXPECT_EQ(sub.GetRef(), top->GetSection("Sub").GetRef());
  RecordingFrame frame;
  // GetSection on a value name reports and answers the error reference, whereas FindClass below
  // answers null without a report and matches "sub" in any case.
  EXPECT_EQ(&GEntryError, top->GetSection("x").GetRef());
  EXPECT_EQ((std::vector<std::string>{"No section 'x' in 'Top'"}), frame.Texts());
  EXPECT_EQ(sub.GetRef(), top->FindClass("sub").GetRef());
  EXPECT_TRUE(top->FindClass("x").IsNull());
  EXPECT_TRUE(sub->IsDerivedFrom(base));
  EXPECT_EQ(&file, sub->GetRoot());
  EXPECT_EQ(top.GetRef(), sub->GetParent().GetEntry());
  EXPECT_EQ(base.GetRef(), sub->GetBase().GetEntry());
  EXPECT_TRUE(top->GetBase().IsNull());
}

/// Hides members named "hidden".
class HideTest : public IParamVisibleTest
{
public:
  // The name is compared with exact case, so "Hidden" would stay visible.
  bool IsVisible(const ParamClass &, const ParamEntry &entry) const override { return std::string("hidden") != entry.GetName().Data(); }
  bool IsRootVisible(const ParamClass &) const override { return true; }
};

TEST_F(ParamClassTest, InvisibleMembersAreSkipped)
{
  top->Add(RString("hidden"), 1);
  sub->Add(RString("hidden"), 2);
  RecordingFrame frame;
  HideTest test;
  // The search walks Sub and then Top, reporting each hidden match it skips, and answers null
  // because no visible "hidden" is left.
  EXPECT_TRUE(sub->FindEntryScoped("hidden", true, true, test).IsNull());
  EXPECT_EQ((std::vector<std::string>{"Entry hidden in Sub is not visible", "Entry hidden in Top is not visible"}), frame.Texts());
  EXPECT_TRUE(sub->IsVisible(test));
}

TEST_F(ParamClassTest, MemberNamesAreUniqueWithoutCase)
{
  RecordingFrame frame;
  auto *duplicate = new ParamValueSpec<ParamRawValueInt>("V");
  // "V" clashes with "v" regardless of case; the add is refused, Sub keeps its two members, and
  // two reports follow: a located message naming the source, then a warning that quotes the stored
  // name "v".
  EXPECT_FALSE(sub->AddEntry(duplicate, false));
  EXPECT_EQ(2, sub->GetEntryCount());
  std::vector<RecordingFrame::Entry> entries = frame.Entries();
  ASSERT_EQ(2u, entries.size());
  EXPECT_NE(std::string::npos, entries[0].text.find("El/ParamFile/paramFile("));
  EXPECT_NE(std::string::npos, entries[0].text.find(") : Entry already exists"));
  EXPECT_EQ("ReportWarning", entries[1].operation);
  EXPECT_EQ("Config: 'v' already defined in 'Sub'.", entries[1].text);
}

TEST_F(ParamClassTest, IndexFollowsDeletions)
{
  ParamClassRef three = file.AddClass("Three");
  three->Add(RString("a"), 1);
  three->Add(RString("b"), 2);
  three->Add(RString("C"), 3);
  three->OptimizeFind();
  // Deleting "A" (matched regardless of case) shifts the later members down: b goes to 0 and C to
  // 1; the appended d then takes index 2.
  three->Delete(RString("A"));
  EXPECT_EQ(1, three->FindIndex("c"));
  EXPECT_EQ(0, three->FindIndex("B"));
  EXPECT_EQ(-1, three->FindIndex("a"));
  three->Add(RString("d"), 4);
  EXPECT_EQ(2, three->FindIndex("D"));
  EXPECT_EQ(4, three->LookupEntry("d")->GetInt());
}

TEST_F(ParamClassTest, LargeClassesKeepTheirIndexThroughChanges)
{
  // A class that grows past 16 members gets its name index by itself; lookups, duplicate
  // names and deletions answer as in a small class.
  ParamClassRef big = file.AddClass("Big");
  // The 40 values v0 to v39 are added without OptimizeFind, yet the index exists afterwards.
  for (int i = 0; i < 40; ++i) big->Add(RString(("v" + std::to_string(i)).c_str()), i);
  ASSERT_TRUE(big->GetIndex());
  EXPECT_EQ(25, big->FindIndex("V25"));
  EXPECT_EQ(25, big->LookupEntry("v25")->GetInt());
  {
    RecordingFrame frame;
    // The index also catches the clash; the warning quotes the stored "v7", not the "V7" offered.
    EXPECT_FALSE(big->AddEntry(new ParamValueSpec<ParamRawValue>("V7")));
    ASSERT_FALSE(frame.Texts().empty());
    EXPECT_EQ("Config: 'v7' already defined in 'Big'.", frame.Texts().back());
  }
  // Removing v3 shifts every later member down by one: v4 goes from 4 to 3 and v39 from 39 to 38,
  // while lookups by name still find their values.
  big->Delete(RString("v3"));
  EXPECT_EQ(-1, big->FindIndex("v3"));
  EXPECT_EQ(3, big->FindIndex("v4"));
  EXPECT_EQ(38, big->FindIndex("v39"));
  EXPECT_EQ(39, big->LookupEntry("v39")->GetInt());
}

TEST_F(ParamClassTest, AddingValuesOverMembers)
{
  RecordingFrame frame;
  ParamClassRef inner = sub->AddClass(RString("Nested"));
  inner.Reset();
  sub->Add(RString("nested"), 7); // an int onto a class: not a value
  EXPECT_TRUE(sub->LookupEntry("Nested")->IsClass());
  // The int onto a class leaves the class in place and writes the only report in this case; the
  // float replacement and the string overwrite are silent.
  EXPECT_EQ((std::vector<std::string>{"'f/Top/Sub/Nested/' is not a value"}), frame.Texts());
  sub->Add(RString("nested"), 1.5f); // a float replaces whatever had the name
  EXPECT_TRUE(sub->LookupEntry("nested")->IsFloatValue());
  sub->Add(RString("s"), RString("one"));
  sub->Add(RString("S"), RString("two")); // an existing string takes the new text
  EXPECT_STREQ("two", sub->LookupEntry("s")->GetValueRaw());
  EXPECT_EQ(1, static_cast<int>(frame.Texts().size()));
}

TEST_F(ParamClassTest, AccessLevelsGuardChanges)
{
  RecordingFrame frame;
  // Under PAAddOnly an existing value keeps its value (v stays 2, and a report is written), while
  // a new name is added.
  sub->SetAccess(PAAddOnly);
  sub->Add(RString("v"), RString("changed"));
  EXPECT_EQ(2, sub->LookupEntry("v")->GetInt());
  sub->Add(RString("w"), RString("new"));
  EXPECT_STREQ("new", sub->LookupEntry("w")->GetValueString());

  top->SetAccess(PAReadOnly);
  // Under PAReadOnly, AddClass and AddArray answer null, the value add is dropped, and each writes
  // a report with the path of the refused name.
  EXPECT_TRUE(top->AddClass(RString("C")).IsNull());
  EXPECT_TRUE(top->AddArray(RString("a")).IsNull());
  top->Add(RString("z"), RString("z"));
  EXPECT_EQ((std::vector<std::string>{"Trying to modify add-only entry f/Top/Sub.v", "Trying to modify read-only entry f/Top.C",
                                      "Trying to modify read-only entry f/Top.a", "Trying to modify read-only entry f/Top.z"}),
            frame.Texts());

  ParamEntryRef array = file.AddArray(RString("list"));
  array->AddValue(1);
  // Adding an array under an existing name, in any case, answers the same array emptied: it held
  // one item and now holds none.
  ParamEntryRef again = file.AddArray(RString("LIST"));
  EXPECT_EQ(array.GetEntry(), again.GetEntry());
  EXPECT_EQ(0, again->Size());
}

TEST_F(ParamClassTest, InheritedAccessLevels)
{
  base->SetAccess(PAReadOnly);
  // Sub takes the level of its base.
  sub->InheritAccess();
  EXPECT_EQ(PAReadOnly, sub->GetAccess());

  ParamClassRef outer = file.AddClass("Outer");
  outer->SetAccess(PAAddOnly);
  ParamClassRef inner = outer->AddClass(RString("Inner"));
  ParamClassRef innermost = inner->AddClass(RString("Innermost"));
  // Innermost has no base, so it takes Outer's level from two enclosing classes up, through Inner.
  innermost->InheritAccess();
  EXPECT_EQ(PAAddOnly, innermost->GetAccess());
  inner->SetAccess(PAReadWrite);
  innermost->SetAccess(PAReadOnlyChecked);
  innermost->InheritAccess(); // a set level stays
  EXPECT_EQ(PAReadOnlyChecked, innermost->GetAccess());

  // The recursive set reaches Innermost even though it had its own level.
  outer->SetAccessRecursive(PAReadOnly);
  EXPECT_EQ(PAReadOnly, innermost->GetAccess());
}

TEST_F(ParamClassTest, BasesByName)
{
  RecordingFrame frame;
  ParamClassRef later = top->AddClass(RString("Later"));
  later->SetBaseByName("Sub"); // a member of the same parent defined before it
  EXPECT_EQ(sub.GetRef(), later->GetBaseClass());
  later->SetBaseByName("Base"); // found in the outer scope
  EXPECT_EQ(base.GetRef(), later->GetBaseClass());
  // An empty name clears the base without a report; an unknown name also clears it, but reports.
  later->SetBaseByName("");
  EXPECT_EQ(nullptr, later->GetBaseClass());
  later->SetBaseByName("Nowhere");
  EXPECT_EQ(nullptr, later->GetBaseClass());
  EXPECT_EQ((std::vector<std::string>{"Cannot find base Nowhere for f/Top/Later/"}), frame.Texts());

  // A base defined after its user is moved in front when reordering is allowed.
  ParamClassRef early = file.AddClass("Early");
  ParamClassRef late = file.AddClass("Late");
  // With reordering allowed, Late is moved before Early in the file, so the base comes before its
  // user.
  early->SetBaseOrdered("Late", true);
  EXPECT_EQ(late.GetRef(), early->GetBaseClass());
  EXPECT_LT(file.FindIndex("Late"), file.FindIndex("Early"));
}

TEST_F(ParamClassTest, DeclarationsAndDeletionRecordsAreNotDefined)
{
  RecordingFrame frame;
  // The third argument makes a declaration only: the class has no members, and reads from it
  // report that it is not defined.
  ParamClassRef declared = file.AddClass(RString("D"), false, true);
  EXPECT_FALSE(declared->IsDefined());
  EXPECT_EQ(0, declared->GetEntryCount());
  EXPECT_TRUE(declared->GetEntry(0)->IsError());
  EXPECT_TRUE(declared->LookupEntry("m")->IsError());
  // A deletion record is found by lookup as a delete entry and adds no report of its own.
  file.AddEntry(new ParamClassDelete("X"));
  EXPECT_TRUE(file.LookupEntry("X")->IsDelete());
  EXPECT_EQ((std::vector<std::string>{"class 'f/D/' is not defined", "class 'f/D/' is not defined",
                                      "class 'f/D/' is not defined ('m' accessed)"}),
            frame.Texts());
}

TEST_F(ParamClassTest, ClassesAreNoValues)
{
  RecordingFrame frame;
  // A class is not a value: GetValueString answers "" and reports.
  EXPECT_STREQ("", top->GetValueString());
  // Clear and AddValue are refused as array operations, each with a report, so Top keeps x and
  // Sub.
  top->Clear();
  top->AddValue(1);
  EXPECT_EQ(2, top->GetEntryCount());
  EXPECT_EQ((std::vector<std::string>{"'f/Top/' is not a value", "'f/Top/' is not an array.", "'f/Top/' is not an array."}),
            frame.Texts());

  frame.Clear();
  ParamEntryRef x = top->LookupEntry("x");
  // Class operations on a value report with the name they accessed; FindEntryPath reports an empty
  // name.
  x->LookupEntry("q");
  x->FindEntryPath("q");
  x->AddClass(RString("C"));
  EXPECT_EQ((std::vector<std::string>{"'x/' is not a class ('q' accessed)", "'x/' is not a class ('' accessed)",
                                      "'x/' is not a class ('C' accessed)"}),
            frame.Texts());
}

TEST_F(ParamClassTest, DeletedBaseStaysForItsUsers)
{
  // Sub uses Base; deleting Base from the file must not leave Sub pointing at freed memory.
  file.Delete(RString("Base"));
  // After the deletion, dropping the fixture ref leaves Sub's base link as the only hold on Base.
  base.Reset();
  EXPECT_EQ(-1, file.FindIndex("Base"));
  ASSERT_NE(nullptr, sub->GetBaseClass());
  EXPECT_STREQ("Base", sub->GetBaseClass()->GetName());
  EXPECT_STREQ("b", sub->LookupEntry("inherited")->GetValueString());
  EXPECT_STREQ("Base/", sub->GetBaseClass()->GetContext()); // detached from the tree
  sub->SetBase(nullptr); // the last user lets go: the class is destroyed now
  RecordingFrame frame;
  // Once that link is gone, Base's members are no longer found through Sub.
  EXPECT_TRUE(sub->LookupEntry("inherited")->IsError());
}

TEST_F(ParamClassTest, NestedClassHeldWhileItsParentIsDeleted)
{
  // The fixture ref to Top is dropped first, so the deletion releases Top; Sub survives through
  // its own ref, but without its parent or base.
  top.Reset();
  file.Delete(RString("Top")); // Sub is still held by the fixture
  EXPECT_EQ(-1, file.FindIndex("Top"));
  EXPECT_EQ(nullptr, sub->GetParentClass());
  EXPECT_EQ(2, sub->LookupEntry("v")->GetInt());
  RecordingFrame frame;
  EXPECT_TRUE(sub->LookupEntry("inherited")->IsError()); // the deletion released its links
  EXPECT_EQ(nullptr, sub->GetBaseClass());
}

TEST_F(ParamClassTest, LookedUpClassOutlivesTheClearedFile)
{
  ParamEntryRef held = file.LookupEntry("Top");
  ParamClass *cls = held.GetClass();
  top.Reset();
  sub.Reset();
  base.Reset();
  // Clear empties the file and resets its name to "", but the held ref keeps the detached Top and
  // its members readable.
  file.Clear();
  EXPECT_EQ(0, file.GetEntryCount());
  EXPECT_STREQ("", file.GetName());
  EXPECT_EQ(1, cls->LookupEntry("x")->GetInt());
  held.Reset(); // destroys the detached class
  RecordingFrame frame;
  EXPECT_TRUE(file.LookupEntry("Top")->IsError());
}

TEST_F(ParamClassTest, LocksCountReferences)
{
  int locks = base->GetLockCount(); // the ref, Sub's base link, Inner's parent link
  EXPECT_EQ(3, locks);
  {
    // Both a second class ref and a ref to one of its members add a lock on Base, two in all.
    ParamClassRef more(base);
    ParamEntryRef entry = base->GetEntry(0);
    EXPECT_EQ(locks + 2, base->GetLockCount());
  }
  EXPECT_EQ(locks, base->GetLockCount());
  // LockRecursive adds exactly one lock to Base itself, and UnlockRecursive takes it back.
  base->LockRecursive();
  EXPECT_EQ(locks + 1, base->GetLockCount());
  base->UnlockRecursive();
  EXPECT_EQ(locks, base->GetLockCount());
  EXPECT_EQ(1, base->CountLinksTo(base));
  EXPECT_EQ(1, sub->CountLinksTo(base));
}

TEST_F(ParamClassTest, SoftLinkTrackerIsClearedOnDestruction)
{
  SoftLinkTracker tracker;
  {
    ParamClass cls("t");
    cls.SetTracker(&tracker);
    // The tracker stores the class as its RemoveSoftLinks base, so the address is cast to that
    // base before comparing.
    EXPECT_EQ(static_cast<void *>(static_cast<RemoveSoftLinks<SoftLinkIdTraits<ParamClassId, ParamClassId>> *>(&cls)),
              tracker.target);
    // Sub's link id is its name and a ref to its parent Top.
    ParamClassId id = sub->GetLinkId();
    EXPECT_STREQ("Sub", id.name);
    EXPECT_EQ(top.GetRef(), id.parent.GetRef());
  }
  // Destroying the class resets the tracker's target to null.
  EXPECT_EQ(nullptr, tracker.target);
}

TEST_F(ParamClassTest, AllocatedSizeCountsMembers)
{
  ParamClass cls("c");
  cls.Add(RString("a"), 1);
  ParamEntryRef a = cls.LookupEntry("a");
  cls.Compact();
  // After Compact the size is one pointer slot plus a's own size; ReserveEntries(10) grows that to
  // ten slots, so with 8-byte pointers it is 80 bytes plus a's size.
  EXPECT_EQ(static_cast<int>(sizeof(ParamEntry *)) + a->GetOwnSize(), cls.GetAllocatedSize());
  cls.ReserveEntries(10);
  EXPECT_EQ(10 * static_cast<int>(sizeof(ParamEntry *)) + a->GetOwnSize(), cls.GetAllocatedSize());
}
} // namespace
