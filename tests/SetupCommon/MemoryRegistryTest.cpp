// MemoryRegistry keeps the registry's rules. The same cases run over the build's own registry
// too, so under Windows they show that the in-memory stand-in answers as the system does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Setup/Common/memoryRegistry.hpp"
#include "Setup/Common/removalActions.hpp"

namespace
{
// The key under HKEY_LOCAL_MACHINE that every case works below; CheckRules deletes it as its last
// step, so the in-memory run ends with an empty registry.
const wchar_t Base[] = L"Software\\GsMemoryRegistryTest";

/// A MemoryRegistry of its own, without files.
class MemoryOnlyPlatform : public MemoryRegistry
{
public:
  // Every file call reports failure or absence, so only the registry half of MemoryRegistry is
  // exercised.
  bool PathExists(const wchar_t *) override { return false; }
  bool IsLink(const wchar_t *) override { return false; }
  bool RemoveFile(const wchar_t *) override { return false; }
  bool MakeWritable(const wchar_t *) override { return false; }
  bool RemoveFolder(const wchar_t *) override { return false; }
  bool RemoveLink(const wchar_t *, bool) override { return false; }
  bool ListFolder(const wchar_t *, std::vector<RemovalFolderEntry> &) override { return false; }
  void LeaveFolder(const wchar_t *) override {}
  bool CallGameExplorerRemoval(const wchar_t *, const RemovalGuid *) override { return true; }
};

// Opens for reading under HKEY_LOCAL_MACHINE and returns the status code, such as RemovalOk or
// RemovalNotFound, without keeping a handle.
long OpenKey(IRemovalPlatform &p, const wchar_t *key) { return p.OpenKey(HkeyLocalMachine, key, RemovalKeyRead); }

long EnumSubKey(IRemovalPlatform &p, const wchar_t *key, uint32_t index, std::wstring &name)
{
  // The sub-key's time is read into this local and dropped; LaterWritesHaveLaterTimes is the case
  // that checks times.
  uint64_t time = 0;
  return p.EnumSubKey(HkeyLocalMachine, key, index, name, time);
}

// Joins Base and `name` with a backslash, e.g. Below(L"beta\\deep") gives
// L"Software\\GsMemoryRegistryTest\\beta\\deep".
std::wstring Below(const wchar_t *name) { return std::wstring(Base) + L"\\" + name; }

/// The rules every registry of the removal actions keeps.
void CheckRules(IRemovalPlatform &p, const char *which)
{
  SCOPED_TRACE(which);
  const RegistryRoot root = HkeyLocalMachine;
  // Creating "beta\\deep" also creates "beta", which the enumeration below expects to find.
  ASSERT_EQ(p.CreateKey(root, Below(L"beta\\deep").c_str()), RemovalOk);
  ASSERT_EQ(p.CreateKey(root, Below(L"Alpha").c_str()), RemovalOk);
  // "ALPHA" opens the key created as "Alpha": key names match without regard to case.
  EXPECT_EQ(OpenKey(p, Below(L"ALPHA").c_str()), RemovalOk);
  EXPECT_EQ(OpenKey(p, Below(L"missing").c_str()), RemovalNotFound);

  // Sub-keys enumerate by name, without regard to case, as first written.
  std::vector<std::wstring> names;
  std::wstring name;
  uint32_t index = 0;
  // The loop stops at the first status other than RemovalOk; that status must be
  // RemovalNoMoreItems. The names must keep their creation spelling, "Alpha", not the "ALPHA" used
  // to open it.
  long result;
  while ((result = EnumSubKey(p, Base, index++, name)) == RemovalOk) names.push_back(name);
  EXPECT_EQ(result, RemovalNoMoreItems);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta"}));
  EXPECT_EQ(EnumSubKey(p, Below(L"missing").c_str(), 0, name), RemovalNotFound);

  // A key with sub-keys stays; a missing one is not found.
  EXPECT_EQ(p.DeleteKey(root, Below(L"beta").c_str()), RemovalAccessDenied);
  // Deleting "beta" only works once "deep" is gone, and a second delete of it is not found.
  EXPECT_EQ(p.DeleteKey(root, Below(L"beta\\deep").c_str()), RemovalOk);
  EXPECT_EQ(p.DeleteKey(root, Below(L"beta").c_str()), RemovalOk);
  EXPECT_EQ(p.DeleteKey(root, Below(L"beta").c_str()), RemovalNotFound);

  // Values: texts and numbers of their own type, the default value under "", a size limit.
  std::wstring text;
  uint32_t number = 0;
  // The empty value name addresses the key's default value.
  EXPECT_EQ(p.WriteText(root, Below(L"Alpha").c_str(), L"", L"Game.Document"), RemovalOk);
  EXPECT_EQ(p.WriteNumber(root, Below(L"Alpha").c_str(), L"fileVersion", 7), RemovalOk);
  EXPECT_EQ(p.ReadText(root, Below(L"Alpha").c_str(), L"", 2048, text), RemovalOk);
  EXPECT_EQ(text, L"Game.Document");
  // A limit of 4 is below the length of "Game.Document", so the read reports RemovalMoreData; 2048
  // is large enough for every text here.
  EXPECT_EQ(p.ReadText(root, Below(L"Alpha").c_str(), L"", 4, text), RemovalMoreData);
  // Both the key name and the value name match without regard to case.
  EXPECT_EQ(p.ReadNumber(root, Below(L"alpha").c_str(), L"FILEVERSION", number), RemovalOk);
  EXPECT_EQ(number, 7u);
  // A value of the other type reads as not found: the default value is text, and "fileVersion" is
  // a number.
  EXPECT_EQ(p.ReadNumber(root, Below(L"Alpha").c_str(), L"", number), RemovalNotFound);
  EXPECT_EQ(p.ReadText(root, Below(L"Alpha").c_str(), L"fileVersion", 2048, text), RemovalNotFound);
  EXPECT_EQ(p.DeleteValue(root, Below(L"Alpha").c_str(), L"fileVersion"), RemovalOk);
  EXPECT_EQ(p.DeleteValue(root, Below(L"Alpha").c_str(), L"fileVersion"), RemovalNotFound);
  EXPECT_EQ(p.ReadText(root, Below(L"missing").c_str(), L"", 2048, text), RemovalNotFound);

  // Alpha goes first, so Base is empty and can be deleted.
  EXPECT_EQ(p.DeleteKey(root, Below(L"Alpha").c_str()), RemovalOk);
  EXPECT_EQ(p.DeleteKey(root, Base), RemovalOk);
}
} // namespace

TEST(MemoryRegistryTest, KeepsTheRegistryRules)
{
  MemoryOnlyPlatform memory;
  CheckRules(memory, "in memory");
}

TEST(MemoryRegistryTest, TheBuildsRegistryKeepsTheSameRules)
{
  // The tree is cleared before the run, in case an interrupted run left keys that would change the
  // enumeration. It is cleared after the run as well.
  DeleteRegistryTree(DefaultRemovalPlatform(), HkeyLocalMachine, Base, true);
  CheckRules(DefaultRemovalPlatform(), "the build's registry");
  DeleteRegistryTree(DefaultRemovalPlatform(), HkeyLocalMachine, Base, true);
}

TEST(MemoryRegistryTest, LaterWritesHaveLaterTimes)
{
  MemoryOnlyPlatform memory;
  // "b" is written before "a", so creation order is the reverse of name order.
  memory.CreateKey(HkeyClassesRoot, L"t\\b");
  memory.CreateKey(HkeyClassesRoot, L"t\\a");
  std::wstring name;
  uint64_t a = 0, b = 0;
  // Index 0 is "a" and index 1 is "b", because enumeration follows names. "a" was created later,
  // so its time is greater.
  memory.EnumSubKey(HkeyClassesRoot, L"t", 0, name, a);
  memory.EnumSubKey(HkeyClassesRoot, L"t", 1, name, b);
  EXPECT_GT(a, b);
  // Writing a value under "b" gives that key a time later than "a".
  memory.WriteNumber(HkeyClassesRoot, L"t\\b", L"v", 1);
  memory.EnumSubKey(HkeyClassesRoot, L"t", 1, name, b);
  EXPECT_GT(b, a);
}
