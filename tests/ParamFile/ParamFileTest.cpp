// ParamFile and class sources: clearing, names, the loaded-class list, unloading and reloading bodies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "paramTestSupport.hpp"
#include "tests/support/recordingFrame.hpp"

namespace
{
/// A reloadable source owned by "Game": a body loaded from it holds one int "offset" with its
/// source offset.
class TestSource : public ParamClassOwner
{
public:
  explicit TestSource(ParamFile *file) : ParamClassOwner("Game"), _file(file) {}

  // Counts calls and answers with `ready`, so a test can hold back loading by clearing it.
  bool RequestData(int, int) override
  {
    ++requests;
    return ready;
  }
  // Writes the body's source offset into it, so a lookup shows which body was read: A gives 16.
  // The source then attaches itself again.
  void LoadClass(ParamClass *cls, const char *) override
  {
    ++loads;
    cls->Add(RString("offset"), cls->GetSourceOffset());
    cls->SetSource(this, false);
  }
  bool LoadBaseName(RString &base, ParamClassPlaceholder *placeholder) override
  {
    // std::map::operator[] inserts an empty string for a class with no entry in `bases`, so such a
    // class reports an empty base name.
    base = RString(bases[placeholder->GetName().Data()].c_str());
    return ready;
  }
  ParamFile *GetOwnerFile() const override { return _file; }
  RString GetSourceName() const override { return RString("cfg.bin"); }
  bool CanUnload() const override { return true; }
  bool GetContext(ParamFileContext &) override { return false; }
  void SetContext(const ParamFileContext &) override {}

  int loads = 0;
  int requests = 0;
  bool ready = true;
  std::map<std::string, std::string> bases; ///< base name stored in the body of each class

private:
  ParamFile *_file;
};

/// file "f" with the bodies A (offset 16), B (offset 32) and C (offset 48) from a reloadable
/// source.
class ParamFileSourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Offsets come from the entry count before each add: A gets 16·1 = 16, B gets 32 and C gets
    // 48, each with a 16-byte body. The source is attached after AddEntry.
    file.SetName(RStringBanked("f"));
    source = new TestSource(&file);
    for (const char *name : {"A", "B", "C"})
    {
      auto *cls = new ParamClass(name);
      cls->SetParent(&file);
      cls->SetSourceOffset(16 * (file.GetEntryCount() + 1));
      cls->SetBodySize(16);
      file.AddEntry(cls);
      cls->SetSource(source, false);
    }
  }

  /// Gives A a nested class N, whose parent link keeps A locked (and out of the list).
  void AddNested() { ParamClassRef(Class("A")->AddClass(RString("N"))); }

  ParamClass *Class(const char *name) const { return file.GetMember(file.FindIndex(name))->GetLoadedClass(); }

  ParamFile file;
  CountedRef<TestSource> source;
};

TEST(ParamFileTest, NeverParsed)
{
  RecordingFrame frame;
  {
    ParamFile file;
    // A lookup on an empty file returns an error entry and reports "No entry '.name'.".
    EXPECT_TRUE(file.LookupEntry("name")->IsError());
    EXPECT_EQ(0u, file.GetMemoryHeld());
  }
  EXPECT_EQ((std::vector<std::string>{"No entry '.name'."}), frame.Texts());
}

TEST(ParamFileTest, ClearEmptiesEverything)
{
  ParamFile file;
  file.SetName(RStringBanked("cfg"));
  // The ref is a temporary, so A is held only by the file.
  ParamClassRef(file.AddClass("A"))->Add(RString("x"), 1);
  file.Add(RString("y"), 2);
  file.OptimizeFind();
  file.SetEvaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  file.ParamClass::SetSource(new ParamClassOwnerNoUnload("owner"), true);
  // Clear must also drop the name, the evaluator, the class source and the find index that were
  // set above.
  file.Clear();
  EXPECT_EQ(0, file.GetEntryCount());
  EXPECT_STREQ("", file.GetName());
  EXPECT_EQ(nullptr, file.GetEvaluator());
  EXPECT_EQ(nullptr, file.GetSource());
  EXPECT_EQ(nullptr, file.GetIndex());
  RecordingFrame frame;
  EXPECT_TRUE(file.LookupEntry("y")->IsError());
  EXPECT_EQ((std::vector<std::string>{"No entry '.y'."}), frame.Texts());
}

TEST(ParamFileTest, DebugNames)
{
  const struct
  {
    const char *name, *debug;
  } cases[] = {{"C:\\dir\\cfg.bin", "cfg.bin"}, {"X:cfg", "cfg"}, {"cfg", "cfg"}, {"", ""}, {"dir\\", ""}};
  for (const auto &c : cases)
  {
    ParamFile file;
    file.SetName(RStringBanked(c.name));
    EXPECT_STREQ(c.debug, file.GetDebugName()) << c.name;
    EXPECT_STREQ(c.debug, static_cast<IMemoryFreeOnDemand &>(file).GetDebugName()) << c.name;
  }
  ParamClass cls("c");
  char address[32];
  // A plain ParamClass names itself by its address, taken through its RemoveSoftLinks base and
  // printed as lowercase hex.
  std::snprintf(address, sizeof(address), "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(
                  static_cast<RemoveSoftLinks<SoftLinkIdTraits<ParamClassId, ParamClassId>> *>(&cls))));
  EXPECT_STREQ(address, cls.GetDebugName());
}

TEST(ParamFileTest, EvaluatorForwarders)
{
  ParamFile file;
  // With no evaluator set, the forwarders return 0 or an empty string and the calls with no result
  // are accepted.
  EXPECT_EQ(0.0f, file.EvaluateFloat("1"));
  EXPECT_EQ(0.0f, file.EvaluateNumber("1"));
  EXPECT_STREQ("", file.EvaluateString("abc"));
  file.Execute("x");
  file.DefineVariable("v", 1.0f, true, true);
  file.SetEvaluator(GEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  EXPECT_STREQ("abc", file.EvaluateString("abc"));
  Evaluator *same = file.GetEvaluator();
  file.SetEvaluator(same); // the same object stays
  EXPECT_EQ(same, file.GetEvaluator());
}

TEST(ParamFileTest, SourceNames)
{
  RecordingFrame frame;
  CountedRef<IParamClassSource> once(new ParamClassOwnerNoUnload("Game", "cfg.cpp"));
  // Debug names lower-case the owner ("Game" becomes "game") and add the source name, or "(no
  // unload)" for this owner.
  EXPECT_STREQ("game:(no unload)", once->GetDebugName());
  EXPECT_FALSE(once->CanUnload());
  EXPECT_TRUE(once->RequestData(0, 100));
  EXPECT_EQ(nullptr, once->GetOwnerFile());

  RString shared("MiXed");
  once->SetOwnerName(shared);
  // The owner name is stored lower-cased, while the caller's shared RString "MiXed" is left as it
  // was.
  EXPECT_STREQ("mixed", once->GetOwnerName());
  EXPECT_STREQ("MiXed", shared); // a shared text is never lowered in place

  ParamFile file;
  CountedRef<IParamClassSource> reloadable(new TestSource(&file));
  CountedRef<IParamClassSource> wrapped(new ParamClassOwnerIndirectNoUnload(reloadable));
  EXPECT_STREQ("game:cfg.bin", reloadable->GetDebugName());
  EXPECT_STREQ("game:(cfg.bin - no unload)", wrapped->GetDebugName());
  EXPECT_FALSE(wrapped->CanUnload());
  wrapped->SetOwnerName(RString("other"));
  // The indirect wrapper ignores SetOwnerName, keeps the wrapped owner's name and reports the
  // call.
  EXPECT_STREQ("game", wrapped->GetOwnerName());

  ParamClassRef a = file.AddClass("A");
  file.SetName(RStringBanked("f"));
  CountedRef<IParamClassSource> entry(new ParamClassOwnerEntry("E", a));
  EXPECT_STREQ("e:entry-f/A/", entry->GetDebugName());

  RString base("unchanged");
  once->LoadClass(a, "A");
  EXPECT_TRUE(once->LoadBaseName(base, nullptr));
  EXPECT_TRUE(wrapped->LoadBaseName(base, nullptr));
  EXPECT_STREQ("unchanged", base);
  EXPECT_EQ(1, CountTexts(frame, ") : SetOwnerName should never be used on indirect classes"));
  // The "Not implemented" reports come from LoadClass on `once` and from LoadBaseName on `once`
  // and `wrapped`. `base` stays untouched throughout. Together with the SetOwnerName report, that
  // makes four texts carrying the source location.
  EXPECT_EQ(3, CountTexts(frame, ") : Not implemented"));
  EXPECT_EQ(4, CountTexts(frame, "El/ParamFile/paramFile("));
}

TEST(ParamFileTest, FileSourceKeepsItsReadingContext)
{
  ParamFile file;
  CountedRef<ParamClassOwnerFilename> source(new ParamClassOwnerFilename("Game", &file, "missing.bin"));
  EXPECT_STREQ("game:missing.bin", source->GetDebugName());
  EXPECT_TRUE(source->CanUnload());
  EXPECT_EQ(&file, source->GetOwnerFile());
  EXPECT_TRUE(source->RequestData(0, 0));

  ParamFileContext context(true);
  // The source starts with no kept context, so GetContext refuses.
  EXPECT_FALSE(source->GetContext(context)); // nothing kept yet (version -1)
  ParamFileContext read(false);
  read._version = 8;
  read._trailingOffset = 1234;
  source->SetContext(read);
  ASSERT_TRUE(source->GetContext(context));
  EXPECT_EQ(8, context._version);
  EXPECT_EQ(1234, context._trailingOffset);
  EXPECT_FALSE(context._wholeTree);
  EXPECT_EQ(source.GetRef(), context._source.GetRef());

  // A context of version 7 is not kept while 8 is, so GetContext refuses again after it.
  read._version = 7;
  source->SetContext(read);
  EXPECT_FALSE(source->GetContext(context)); // older files read their header again
}

TEST_F(ParamFileSourceTest, LoadedClassList)
{
  // All three bodies come from a source that can unload and no reference holds them, so each is on
  // the loaded-class list.
  EXPECT_EQ(3, file.GetLoadedClassCount());
  EXPECT_EQ(600u, file.GetMemoryHeld());
  EXPECT_FLOAT_EQ(0.2f, file.GetWeight());
  EXPECT_EQ(Class("A"), file.GetFirstLoadedClass());
  {
    ParamEntryRef a = file.LookupEntry("A");
    // While a reference holds A, it is taken off the list and B becomes first.
    EXPECT_EQ(2, file.GetLoadedClassCount());
    EXPECT_EQ(Class("B"), file.GetFirstLoadedClass());
  }
  // Unlocked again: at the end of the list.
  EXPECT_EQ(3, file.GetLoadedClassCount());
  EXPECT_EQ(Class("B"), file.GetFirstLoadedClass());
  // MarkClassUsed moves B to the end, so C is now first.
  ParamFile::MarkClassUsed(Class("B"));
  EXPECT_EQ(Class("C"), file.GetFirstLoadedClass());

  // Turning streaming off takes C off the list and drops its source, so it can no longer be
  // unloaded.
  Class("C")->SetNoStreaming(false);
  EXPECT_EQ(2, file.GetLoadedClassCount());
  EXPECT_EQ(nullptr, Class("C")->GetSource());

  RecordingFrame frame;
  // A restorable class refuses OptimizeFind with a report and keeps no index.
  Class("A")->OptimizeFind();
  EXPECT_EQ(nullptr, Class("A")->GetIndex());
  EXPECT_EQ((std::vector<std::string>{"f/A/: Cannot optimize entry find for restorable classes"}), frame.Texts());
}

TEST_F(ParamFileSourceTest, UnloadAndReload)
{
  AddNested();
  EXPECT_EQ(2, file.GetLoadedClassCount());
  ParamClass *a = Class("A");
  // N's parent link removes A from the list (count 2), yet A still counts as unloadable.
  EXPECT_TRUE(a->CanUnloadNow()); // its only lock is N's parent link
  EXPECT_EQ(a, file.FindUnloadable());
  file.UnloadMember(file.FindIndex("A"));
  EXPECT_EQ(2, file.GetLoadedClassCount());
  ParamClassPlaceholder *placeholder = file.GetMember(0)->AsPlaceholder();
  ASSERT_NE(nullptr, placeholder);
  EXPECT_STREQ("A", placeholder->GetName());
  EXPECT_EQ(source.GetRef(), placeholder->GetPlaceholderSource());
  // The placeholder keeps what is needed to read the body again: name, source, offset 16 and size
  // 16. Its base name is empty because A has no base.
  EXPECT_EQ(16, placeholder->GetSourceOffset());
  EXPECT_EQ(16, placeholder->GetBodySize());
  RString base;
  EXPECT_TRUE(file.GetMemberBaseName(0, base));
  EXPECT_TRUE(base.IsEmpty());

  // A lookup reads the body again through the source.
  EXPECT_EQ(16, file.LookupEntry("A")->LookupEntry("offset")->GetInt());
  EXPECT_EQ(1, source->loads);
  EXPECT_EQ(nullptr, file.GetMember(0)->AsPlaceholder());
  EXPECT_EQ(3, file.GetLoadedClassCount());

  // With no outside references, every loaded body is replaced by a placeholder, including A and
  // its nested N.
  file.UnloadUnusedMembers();
  EXPECT_EQ(0, file.GetLoadedClassCount());
  for (int i = 0; i < 3; ++i) EXPECT_NE(nullptr, file.GetMember(i)->AsPlaceholder());
}

TEST_F(ParamFileSourceTest, ClassLockedFromOutsideStaysLoaded)
{
  ParamEntryRef held = file.LookupEntry("B");
  RecordingFrame frame;
  // An outside reference keeps B loaded: the unload is refused with reports, and B keeps its
  // parent link and its place.
  file.UnloadMember(file.FindIndex("B"));
  EXPECT_EQ(Class("B"), held.GetEntry());
  EXPECT_EQ(&file, Class("B")->GetParentClass()); // its links stay
  EXPECT_EQ(1, CountTexts(frame, "Error: Cannot unload f/B/"));
  EXPECT_EQ(1, CountTexts(frame, ") : Bug - need to link parents and bases again"));
  EXPECT_EQ(2, file.GetLoadedClassCount());
  // Releasing the reference puts B back on the list (count 3).
  held.Reset();
  EXPECT_EQ(3, file.GetLoadedClassCount());

  // A nested class that a class outside uses as its base keeps the whole body loaded.
  AddNested();
  ParamClassRef user = Class("C")->AddClass(RString("User"));
  // Because User, in C, takes A/N as its base, A keeps its body when the unused members are
  // unloaded.
  user->SetBase(Class("A")->FindClass("N"));
  frame.Clear();
  file.UnloadUnusedMembers();
  EXPECT_NE(nullptr, Class("A"));
  EXPECT_EQ("N", std::string(user->GetBaseClass()->GetName().Data()));
}

TEST_F(ParamFileSourceTest, RequestsForBodies)
{
  ParamClass plain("plain");
  // A class with no source is ready at once.
  EXPECT_TRUE(plain.RequestEntry("x", true)); // no source: ready at once

  file.UnloadUnusedMembers();
  file.ParamClass::SetSource(source, false);
  // While the source is not ready, requests fail and nothing is loaded.
  source->ready = false;
  EXPECT_FALSE(file.RequestEntry("B", true));
  EXPECT_FALSE(file.RequestBodies(false));
  EXPECT_EQ(0, source->loads);
  source->ready = true;
  EXPECT_TRUE(file.RequestEntry("B", true));
  EXPECT_EQ(1, source->loads);
  EXPECT_NE(nullptr, file.GetMember(file.FindIndex("B"))->GetLoadedClass());

  // A base named by the body is requested first.
  source->bases["A"] = "C";
  // A's body names C as its base, so C is loaded before A: loads go from 1 to 3.
  EXPECT_TRUE(file.RequestMember(source, "A"));
  EXPECT_EQ(3, source->loads);
  file.UnloadUnusedMembers();
  source->bases["A"] = "B";
  // A and B name each other as bases; the request ends with false.
  source->bases["B"] = "A"; // bases in a circle end the request instead of recursing forever
  EXPECT_FALSE(file.RequestMember(source, "A"));
  RecordingFrame frame;
  // An unknown name still answers true but reports the missing base.
  EXPECT_TRUE(file.RequestMember(source, "Missing"));
  EXPECT_EQ(1, CountTexts(frame, ") : Base class requested not found"));
}

TEST_F(ParamFileSourceTest, PlaceholdersAreNoLoadedClasses)
{
  file.UnloadUnusedMembers();
  // After the unload, member 0 is A's placeholder.
  ParamEntry *placeholder = file.GetMember(0);
  RecordingFrame frame;
  EXPECT_TRUE(placeholder->IsClass());
  EXPECT_EQ(nullptr, placeholder->GetClassInterface());
  EXPECT_EQ(0, placeholder->GetEntryCount());
  ParamClass other("other");
  other.CopySource(*placeholder);
  ParamValueSpec<ParamRawValueInt> value("v");
  other.CopySource(value);
  EXPECT_EQ(nullptr, other.GetSource());
  std::vector<std::string> texts = frame.Texts();
  // Six reports in order: the class is fetched from the placeholder, its interface is refused, its
  // entry count is not implemented, and copying its source fails as "not a class". Copying from a
  // plain value then fails twice more. Other's source stays null.
  ASSERT_EQ(6u, texts.size());
  EXPECT_EQ("Getting class from A", texts[0]);
  EXPECT_NE(std::string::npos, texts[1].find(") : Cannot get interface of unloaded class"));
  EXPECT_NE(std::string::npos, texts[2].find(") : Not implemented"));
  EXPECT_EQ("'A/' is not a class.", texts[3]);
  EXPECT_NE(std::string::npos, texts[4].find(") : Not a class?"));
  EXPECT_NE(std::string::npos, texts[5].find(") : Cannot get a source from non-class"));
}

TEST_F(ParamFileSourceTest, JoinedPaths)
{
  // The context path of A ("f/A/") is joined to the name with a backslash.
  EXPECT_STREQ("f/A/\\x", ParamFile::JoinContextPath(*Class("A"), "x"));
}
} // namespace
