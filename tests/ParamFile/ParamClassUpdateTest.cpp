// Class merge (Update) under access levels, and the check value of class trees.
#include <gtest/gtest.h>

#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "paramTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// Names and values of a class's members, "name=value" or "name{...}" for classes.
std::string Describe(const ParamClass &cls)
{
  std::string text;
  for (int i = 0; i < cls.GetEntryCount(); ++i)
  {
    const ParamEntry *entry = cls.GetMember(i);
    if (!text.empty()) text += " ";
    text += entry->GetName().Data();
    if (const ParamClass *member = entry->GetLoadedClass())
    {
      if (member->IsDelete())
        text += "(deleted)";
      else if (!member->IsDefined())
        text += "(declared)";
      else
      {
        if (member->GetBaseClass()) text += std::string(":") + member->GetBaseClass()->GetName().Data();
        text += "{" + Describe(*member) + "}";
      }
    }
    else if (entry->IsArray())
      text += "[" + std::to_string(entry->Size()) + "]";
    else
      text += "=" + std::string(entry->GetValueRaw().Data());
  }
  return text;
}

class ParamClassUpdateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dest.SetName(RStringBanked("d"));
    source.SetName(RStringBanked("s"));
  }

  ParamFile dest, source;
};

TEST_F(ParamClassUpdateTest, MergesValuesClassesAndArrays)
{
  dest.Add(RString("keep"), 1);
  dest.Add(RString("change"), 2);
  ParamClassRef(dest.AddClass("A"))->Add(RString("a1"), 1);

  source.Add(RString("keep"), 1);
  source.Add(RString("change"), RString("two"));
  ParamClassRef a = source.AddClass("A");
  a->Add(RString("a2"), 2);
  ParamClassRef b = source.AddClass("B");
  b->SetBase(a);
  ParamEntryRef array = source.AddArray(RString("list"));
  array->AddValue(1);
  array->AddValue(2);

  bool changed = false;
  RecordingFrame frame;
  // A keeps a1, which the source does not hold, so the merge does not make the trees equal.
  EXPECT_FALSE(dest.Update(source, changed, false, false));
  EXPECT_FALSE(changed);
  // Values are replaced by clones at the end, so their order follows the source.
  EXPECT_EQ("A{a1=1 a2=2} keep=1 change=two B:A{} list[2]", Describe(dest));
  // The new class B found its base A in the destination, not in the source tree.
  EXPECT_EQ(dest.LookupEntry("A").GetEntry(), dest.LookupEntry("B").GetClass()->GetBaseClass());
  EXPECT_EQ(0, CountTexts(frame, "Updating base class")); // a new class takes its base quietly

  // A second identical merge into a copy of the source answers true.
  ParamFile copy;
  EXPECT_TRUE(copy.Update(source));
  EXPECT_EQ("keep=1 change=two A{a2=2} B:A{} list[2]", Describe(copy));
  // Array items are shared with the source.
  EXPECT_EQ(&copy.LookupEntry("list")->operator[](0), &array->operator[](0));
}

TEST_F(ParamClassUpdateTest, ReadOnlyDestination)
{
  ParamClassRef d = dest.AddClass("D");
  d->Add(RString("x"), 1);
  ParamClassRef base = dest.AddClass("Base");
  d->SetAccess(PAReadOnly);
  ParamClassRef s = source.AddClass("S");
  s->Add(RString("x"), 2);
  s->Add(RString("y"), 3);
  s->SetBase(ParamClassRef(source.AddClass("Base")));

  RecordingFrame frame;
  bool changed = false;
  EXPECT_FALSE(d->Update(*s, changed, true, false));
  EXPECT_EQ("x=1", Describe(*d));
  EXPECT_EQ((std::vector<std::string>{"Trying to modify read-only entry d/D.** Update **, by s/S/"}), frame.Texts());

  frame.Clear();
  // Without the access check the members merge, but the base of a read-only class stays.
  EXPECT_FALSE(d->Update(*s, changed, false, false));
  EXPECT_EQ("x=2 y=3", Describe(*d));
  EXPECT_EQ(nullptr, d->GetBaseClass());
  EXPECT_EQ((std::vector<std::string>{"Updating base class ->Base, by s/S/",
                                      "Trying to modify read-only entry d/D.** Update base ->Base **, by s/S/"}),
            frame.Texts());
}

TEST_F(ParamClassUpdateTest, AddOnlyDestinationTakesNewClassesOnly)
{
  ParamClassRef d = dest.AddClass("D");
  d->Add(RString("x"), 1);
  d->SetAccess(PAAddOnly);
  ParamClassRef s = source.AddClass("S");
  s->Add(RString("x"), 2);
  ParamClassRef(s->AddClass(RString("N")))->Add(RString("n"), 1);

  RecordingFrame frame;
  EXPECT_FALSE(d->Update(*s, true));
  EXPECT_EQ("x=1 N{n=1}", Describe(*d));
  EXPECT_EQ((std::vector<std::string>{"Trying to modify add-only entry d/D.**Update** entryx"}), frame.Texts());
}

TEST_F(ParamClassUpdateTest, DeletingAClassUsedAsABaseKeepsIt)
{
  ParamClassRef(dest.AddClass("Used"))->Add(RString("u"), 1);
  dest.AddClass("Unused");
  ParamClassRef(dest.AddClass("User"))->SetBase(ParamClassRef(dest.FindClass("Used")));
  source.AddEntry(new ParamClassDelete("Used"));
  source.AddEntry(new ParamClassDelete("Unused"));
  source.AddEntry(new ParamClassDelete("Missing"));

  RecordingFrame frame;
  bool changed = false;
  dest.Update(source, changed, false, false);
  EXPECT_TRUE(changed);
  EXPECT_EQ("Used{u=1} User:Used{}", Describe(dest));
  EXPECT_EQ((std::vector<std::string>{"Cannot delete class Used, it is referenced somewhere (used as a base class probably)."}),
            frame.Texts());
}

TEST_F(ParamClassUpdateTest, BaseNamedLikeTheDestinationResolvesOutside)
{
  // d: class Sub { a = 1; }; class Top { class Sub: Sub {}; };
  ParamClassRef outerSub = dest.AddClass("Sub");
  outerSub->Add(RString("a"), 1);
  ParamClassRef top = dest.AddClass("Top");
  ParamClassRef d = top->AddClass(RString("Sub"));
  d->SetBase(outerSub);
  // s: class Sub: Sub { b = 2; }; (its base found anywhere in the source)
  ParamClassRef sBase = source.AddClass("Sub");
  ParamClassRef sTop = source.AddClass("Top");
  ParamClassRef s = sTop->AddClass(RString("Sub"));
  s->SetBase(sBase);
  s->Add(RString("b"), 2);

  RecordingFrame frame;
  EXPECT_TRUE(d->Update(*s));
  EXPECT_EQ(outerSub.GetRef(), d->GetBaseClass());
  EXPECT_EQ("b=2", Describe(*d));
  EXPECT_TRUE(frame.Texts().empty());
}

TEST_F(ParamClassUpdateTest, MissingBaseFailsTheMerge)
{
  ParamClassRef d = dest.AddClass("D");
  ParamClassRef s = source.AddClass("S");
  s->SetBase(ParamClassRef(source.AddClass("Nowhere")));
  RecordingFrame frame;
  EXPECT_FALSE(d->Update(*s));
  EXPECT_EQ((std::vector<std::string>{"Error updating 'd/D/' by 's/S/', base 'Nowhere'", "d/D/: Cannot find base class 'Nowhere'"}),
            frame.Texts());
}

TEST_F(ParamClassUpdateTest, DeclarationsAndKindConflicts)
{
  dest.Add(RString("v"), 1);
  source.AddClass(RString("Declared"), false, true);
  ParamClassRef(source.AddClass("v"))->Add(RString("x"), 1);
  RecordingFrame frame;
  EXPECT_FALSE(dest.Update(source));
  EXPECT_EQ(1, CountTexts(frame, "Note: 'Declared' is declared, but definition was not found. Creating empty class (source: s)"));
  EXPECT_EQ(1, CountTexts(frame, "Cannot update non class from class s/v/"));

  ParamFile other;
  other.AddClass("list");
  ParamFile arrays;
  arrays.SetName(RStringBanked("a"));
  arrays.AddArray(RString("list"));
  frame.Clear();
  EXPECT_FALSE(other.Update(arrays));
  EXPECT_EQ((std::vector<std::string>{"a.list: Cannot update non array from array"}), frame.Texts());
}

TEST_F(ParamClassUpdateTest, CheckValueFollowsTheAccessLevels)
{
  // class B {}; class C: B { s = "v"; class N { t = "w"; }; };
  ParamClassRef b = dest.AddClass("B");
  ParamClassRef c = dest.AddClass("C");
  c->SetBase(b);
  c->Add(RString("s"), RString("v"));
  ParamClassRef n = c->AddClass(RString("N"));
  n->Add(RString("t"), RString("w"));

  ByteCollector none;
  dest.AddToCheckValue(none);
  EXPECT_EQ("", none.data);
  EXPECT_FALSE(dest.HasCheckValue());
  EXPECT_EQ(0, dest.CountCheckClasses());

  n->SetAccess(PAReadOnlyChecked);
  c->SetAccess(PAReadOnly); // level 2 feeds only its nested classes
  ByteCollector nested;
  c->AddToCheckValue(nested);
  EXPECT_EQ("wN", nested.data);

  c->SetAccess(PAReadOnlyChecked); // level 3: values, nested classes, then its name and its base's
  ByteCollector all;
  c->AddToCheckValue(all);
  EXPECT_EQ("vwNCB", all.data);
  EXPECT_TRUE(dest.HasCheckValue());
  EXPECT_EQ(3, dest.CountCheckClasses()); // N, C, and the file that holds them
  EXPECT_EQ(n.GetRef(), dest.GetCheckClass(0));
  EXPECT_EQ(c.GetRef(), dest.GetCheckClass(1));
  EXPECT_EQ(&dest, dest.GetCheckClass(2));
  EXPECT_EQ(nullptr, dest.GetCheckClass(3));
  EXPECT_EQ(nullptr, dest.GetCheckClass(-1));
}
} // namespace
