// Tests of the Windows bodies of the script's operating-system calls (registry texts,
// environment, folder listings, whole files, bitmaps, the all-users documents folder).
#include "Setup/Setup/Windows/setupPlatformScript.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
/// The test's key and the level above it that it makes too.
const wchar_t TestParentKey[] = L"Software\\GsSetupTests";
const wchar_t TestKey[] = L"Software\\GsSetupTests\\PlatformScript";

void SetValue(const wchar_t *name, const std::wstring &text)
{
  HKEY key = nullptr;
  // RegCreateKeyExW also opens the key when it already exists, so a run after an interrupted one
  // still works.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, TestKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
  // The size is in bytes and counts the terminating null: the 10 characters of C:\Games\X take (10
  // + 1) * 2 = 22 bytes.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

/// The bytes of a bitmap file of one white pixel (24 bits).
std::string OnePixelBitmap()
{
  const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,     // info header
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // resolution, colours
    255, 255, 255, 0};                                                            // the pixel and padding
  // The length comes from sizeof of the array, so the many zero bytes inside the header are kept
  // rather than ending the string.
  return std::string(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}
} // namespace

TEST(SetupPlatformScriptTest, RegistryTexts)
{
  SetValue(L"Path", L"C:\\Games\\X");
  SetValue(L"Long", std::wstring(130, L'y'));
  CStringW text;
  EXPECT_TRUE(Win32ReadRegistryText(HkeyCurrentUser, TestKey, L"Path", 260, text));
  EXPECT_EQ(L"C:\\Games\\X", text);
  // The fourth argument caps the value's size, and a value over the cap is a failure rather than a
  // shortened text.
  EXPECT_FALSE(Win32ReadRegistryText(HkeyCurrentUser, TestKey, L"Long", 260, text)) << "130 chars need 262 bytes";
  EXPECT_TRUE(Win32ReadRegistryText(HkeyCurrentUser, TestKey, L"Long", 2048, text));
  EXPECT_EQ(130, text.GetLength());
  EXPECT_FALSE(Win32ReadRegistryText(HkeyCurrentUser, TestKey, L"Missing", 260, text));
  // A key that does not exist fails in the same way as a missing value.
  EXPECT_FALSE(Win32ReadRegistryText(HkeyLocalMachine, L"Software\\GsSetupTests\\Missing", L"Path", 260, text));
  // RegDeleteKeyW cannot delete a key that still has subkeys, so the child is removed before its
  // parent.
  RegDeleteKeyW(HKEY_CURRENT_USER, TestKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, TestParentKey);
}

TEST(SetupPlatformScriptTest, Environment)
{
  SetEnvironmentVariableW(L"GS_SETUP_TEST", L"value");
  // A variable that is set is expanded, and an undefined one stays in the text exactly as written.
  EXPECT_EQ(L"value\\x %GS_SETUP_MISSING%", Win32ExpandEnvironment(L"%GS_SETUP_TEST%\\x %GS_SETUP_MISSING%"));
  EXPECT_TRUE(Win32HasEnvironmentVariable(L"GS_SETUP_TEST"));
  EXPECT_FALSE(Win32HasEnvironmentVariable(L"GS_SETUP_MISSING"));
  // Only checks that a folder is found, because its path differs from system to system.
  EXPECT_FALSE(Win32CommonDocumentsFolder().IsEmpty());
  // Passing nullptr deletes the variable so that it does not reach later tests.
  SetEnvironmentVariableW(L"GS_SETUP_TEST", nullptr);
}

TEST(SetupPlatformScriptTest, FoldersAndFiles)
{
  std::filesystem::remove_all("listing");
  std::filesystem::create_directories("listing/sub");
  // The explicit length 3 keeps the zero byte, so the read-back at 411 shows that a whole-file
  // read does not stop at it.
  std::ofstream("listing/a.txt", std::ios::binary) << std::string("a\0b", 3);
  std::vector<SetupFolderEntry> entries = Win32ListFolder(L"listing");
  // The listing order is not fixed, so the entries are sorted by name before they are checked by
  // index.
  std::sort(entries.begin(), entries.end(), [](const SetupFolderEntry &a, const SetupFolderEntry &b) { return a.name < b.name; });
  ASSERT_EQ(2u, entries.size()) << "no . and ..";
  EXPECT_EQ(L"a.txt", entries[0].name);
  EXPECT_FALSE(entries[0].isFolder);
  EXPECT_EQ(L"sub", entries[1].name);
  EXPECT_TRUE(entries[1].isFolder);
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(Win32ListFolder(L"missing").empty());

  std::string bytes;
  ASSERT_TRUE(Win32ReadWholeFile(L"listing\\a.txt", bytes));
  EXPECT_EQ(std::string("a\0b", 3), bytes);
  EXPECT_FALSE(Win32ReadWholeFile(L"listing\\missing.txt", bytes));

  std::ofstream("listing/pixel.bmp", std::ios::binary) << OnePixelBitmap();
  SetupBitmap bitmap = Win32LoadBitmapFile(L"listing\\pixel.bmp");
  EXPECT_NE(nullptr, bitmap);
  // The returned handle belongs to the caller and is freed here with DeleteObject.
  if (bitmap) DeleteObject(static_cast<HBITMAP>(bitmap));
  // A file that is not a bitmap gives nullptr.
  EXPECT_EQ(nullptr, Win32LoadBitmapFile(L"listing\\a.txt"));
  std::filesystem::remove_all("listing");
}
