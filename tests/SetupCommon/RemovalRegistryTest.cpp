// The removal actions on the registry, over the build's registry (in memory natively, the
// system's under Windows).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Setup/Common/removalActions.hpp"
#include "tests/SetupCommon/removalTestSupport.hpp"

using namespace removaltest;

namespace
{
// Every case runs on the build's default platform, except one that records calls.
IRemovalPlatform &Platform() { return DefaultRemovalPlatform(); }

// CleanUp deletes the trees of these three keys.
const wchar_t TestKey[] = L"Software\\GsRemovalTest";
const wchar_t Extension[] = L".gsremovaltest";
const wchar_t ProgramId[] = L"GsRemovalTest.Document";

/// Keys of the tests are gone before and after each test.
class RemovalRegistryTest : public ::testing::Test
{
protected:
  // Cleaning before as well as after gives each test a start without these keys, even after a run
  // that stopped midway.
  void SetUp() override { CleanUp(); }
  void TearDown() override { CleanUp(); }
  static void CleanUp()
  {
    // The last argument set to true deletes each tree whatever sub-keys it holds.
    DeleteRegistryTree(Platform(), HkeyLocalMachine, TestKey, true);
    DeleteRegistryTree(Platform(), HkeyClassesRoot, Extension, true);
    DeleteRegistryTree(Platform(), HkeyClassesRoot, ProgramId, true);
  }
  static std::wstring Key(const std::wstring &below) { return std::wstring(TestKey) + L"\\" + below; }

  /// Registers the program `app` for the test extension with `version`, as "filetypeex" does.
  static void RegisterType(const std::wstring &app, uint32_t version)
  {
    // Each app gets its own entry under the extension's AppsTable. The extension's version,
    // default value, open command and icon are then overwritten for this app, so the last app
    // registered is the current one. E.g. Old at 3 then New at 5 leaves version 5 and a command
    // that runs New.exe.
    std::wstring entry = std::wstring(Extension) + L"\\AppsTable\\" + app;
    Platform().WriteText(HkeyClassesRoot, entry.c_str(), L"", (L"C:\\Games\\" + app + L".exe").c_str());
    Platform().WriteText(HkeyClassesRoot, entry.c_str(), L"defaultIcon", (L"C:\\Games\\" + app + L".ico").c_str());
    Platform().WriteNumber(HkeyClassesRoot, entry.c_str(), L"fileVersion", version);
    Platform().WriteNumber(HkeyClassesRoot, Extension, L"fileVersion", version);
    Platform().WriteText(HkeyClassesRoot, Extension, L"", ProgramId);
    Platform().WriteText(HkeyClassesRoot, (std::wstring(ProgramId) + L"\\shell\\open\\command").c_str(), L"",
      (L"\"C:\\Games\\" + app + L".exe\" \"%1\"").c_str());
    Platform().WriteText(HkeyClassesRoot, (std::wstring(ProgramId) + L"\\DefaultIcon").c_str(), L"",
      (L"C:\\Games\\" + app + L".ico").c_str());
  }
  static std::wstring ReadText(const std::wstring &key, const wchar_t *value)
  {
    std::wstring text;
    // A missing value fails the test and returns an empty text.
    EXPECT_EQ(Platform().ReadText(HkeyClassesRoot, key.c_str(), value, 2048, text), RemovalOk) << "a text value of the test keys";
    return text;
  }
};
} // namespace

TEST_F(RemovalRegistryTest, DeleteRegistryTreeResults)
{
  // An empty or null key is RemovalBadKey, and a key that is not there is RemovalNotFound.
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, L"", false), RemovalBadKey);
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, nullptr, false), RemovalBadKey);
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Missing").c_str(), false), RemovalNotFound);

  // WriteText creates Leaf; with values but no sub-keys, it goes even with the last argument set
  // to false.
  Platform().WriteText(HkeyLocalMachine, Key(L"Leaf").c_str(), L"MAIN", L"C:\\Games");
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Leaf").c_str(), false), RemovalOk);
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, Key(L"Leaf")));
}

TEST_F(RemovalRegistryTest, ExpansionsSubKeysNeverKeepAKey)
{
  // Sub-keys named Expansions, in any case and with sub-keys of their own, do not keep Game from
  // being deleted.
  Platform().CreateKey(HkeyLocalMachine, Key(L"Game\\Expansions\\First\\Deeper").c_str());
  Platform().CreateKey(HkeyLocalMachine, Key(L"Game\\EXPANSIONS").c_str());

  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Game").c_str(), false), RemovalOk);
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, Key(L"Game")));
}

TEST_F(RemovalRegistryTest, AnotherSubKeyKeepsTheKey)
{
  // "Data" is enumerated before "Expansions": nothing goes.
  Platform().CreateKey(HkeyLocalMachine, Key(L"Game\\Data").c_str());
  Platform().CreateKey(HkeyLocalMachine, Key(L"Game\\Expansions").c_str());
  // Sub-keys enumerate by name: "Data" comes first, so the deletion stops with RemovalDirNotEmpty
  // before anything is removed.
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Game").c_str(), false), RemovalDirNotEmpty);
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, Key(L"Game\\Data")));
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, Key(L"Game\\Expansions")));

  // "Zeta" comes after "Expansions": the expansions go, the key stays.
  Platform().CreateKey(HkeyLocalMachine, Key(L"Other\\Expansions").c_str());
  Platform().CreateKey(HkeyLocalMachine, Key(L"Other\\Zeta").c_str());
  // "Expansions" is met and deleted before "Zeta" stops the deletion, so only "Other" and "Zeta"
  // are left.
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Other").c_str(), false), RemovalDirNotEmpty);
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, Key(L"Other\\Expansions")));
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, Key(L"Other\\Zeta")));

  // With all set, everything goes.
  EXPECT_EQ(DeleteRegistryTree(Platform(), HkeyLocalMachine, Key(L"Game").c_str(), true), RemovalOk);
  EXPECT_FALSE(KeyExists(HkeyLocalMachine, Key(L"Game")));
}

TEST_F(RemovalRegistryTest, ASubKeyThatCannotBeDeletedEndsTheDeletion)
{
  // The recording platform refuses to delete Locked and counts the enumeration calls.
  RecordingRemovalPlatform platform;
  Platform().CreateKey(HkeyLocalMachine, Key(L"Game\\Expansions\\Locked").c_str());
  platform.refusedKeys.insert(Key(L"Game\\Expansions\\Locked"));

  // The refusal is returned as RemovalAccessDenied. Fewer than 10 enumerations shows that the
  // deletion ends there and does not keep trying the same sub-key.
  EXPECT_EQ(DeleteRegistryTree(platform, HkeyLocalMachine, Key(L"Game").c_str(), false), RemovalAccessDenied);
  EXPECT_LT(platform.enumCalls, 10);
  EXPECT_TRUE(KeyExists(HkeyLocalMachine, Key(L"Game\\Expansions\\Locked")));
}

TEST_F(RemovalRegistryTest, RemovingTheNewestTypeVersionRestoresTheOlderOne)
{
  RegisterType(L"Old", 3);
  RegisterType(L"New", 5);

  // The payload is "extension:entry". When New goes, the remaining Old entry becomes current:
  // version 3, with the command and icon written for Old.
  RemoveFileAssociation(Platform(), (std::wstring(Extension) + L":New").c_str());

  EXPECT_FALSE(KeyExists(HkeyClassesRoot, std::wstring(Extension) + L"\\AppsTable\\New"));
  uint32_t version = 0;
  EXPECT_EQ(Platform().ReadNumber(HkeyClassesRoot, Extension, L"fileVersion", version), RemovalOk);
  EXPECT_EQ(version, 3u);
  EXPECT_EQ(ReadText(std::wstring(ProgramId) + L"\\shell\\open\\command", L""), L"\"C:\\Games\\Old.exe\" \"%1\"");
  EXPECT_EQ(ReadText(std::wstring(ProgramId) + L"\\DefaultIcon", L""), L"C:\\Games\\Old.ico");

  // Removing the last entry deletes both the extension key and the program identifier's key.
  RemoveFileAssociation(Platform(), (std::wstring(Extension) + L":Old").c_str());
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, ProgramId));
}

TEST_F(RemovalRegistryTest, OfEqualTypeVersionsTheLaterWrittenBecomesCurrent)
{
  RegisterType(L"Zed", 4);
  // The pauses give each registration a distinct write time. With Gone removed, Zed and Alpha tie
  // at version 4, and Alpha, written later, must become current.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RegisterType(L"Alpha", 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RegisterType(L"Gone", 7);

  RemoveFileAssociation(Platform(), (std::wstring(Extension) + L":Gone").c_str());

  EXPECT_EQ(ReadText(std::wstring(ProgramId) + L"\\shell\\open\\command", L""), L"\"C:\\Games\\Alpha.exe\" \"%1\"");
}

TEST_F(RemovalRegistryTest, FileTypeWithoutProgramIdentifierOrEntryName)
{
  // No default value on the extension: its key goes (when it has no sub-keys).
  Platform().WriteNumber(HkeyClassesRoot, Extension, L"fileVersion", 1);
  RemoveFileAssociation(Platform(), (std::wstring(Extension) + L":App").c_str());
  EXPECT_FALSE(KeyExists(HkeyClassesRoot, Extension));

  // Payloads that name no extension or no entry change nothing.
  RegisterType(L"App", 2);
  // An empty payload, one without a colon, one without an extension and one without an entry are
  // each ignored, as is null. App's entry and the open command stay.
  for (const wchar_t *payload : {L"", L"no colon", L":App", L".gsremovaltest:"})
    RemoveFileAssociation(Platform(), payload);
  RemoveFileAssociation(Platform(), nullptr);
  EXPECT_TRUE(KeyExists(HkeyClassesRoot, std::wstring(Extension) + L"\\AppsTable\\App"));
  EXPECT_TRUE(KeyExists(HkeyClassesRoot, std::wstring(ProgramId) + L"\\shell\\open\\command"));
}
