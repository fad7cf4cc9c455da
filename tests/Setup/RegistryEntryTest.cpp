// Tests of the "registry" setting's value: value name, type, root, key and data.
#include "Setup/Setup/State/setupItems.hpp"

#include <gtest/gtest.h>

TEST(RegistryEntryTest, Parse)
{
  struct Case
  {
    const wchar_t *text;
    bool ok;
    RegistryRoot root;
    const wchar_t *valueName, *key, *data;
  } cases[] = {
    {L"Path:string:hklm:Software\\Game:C:\\Games\\X", true, HkeyLocalMachine, L"Path", L"Software\\Game", L"C:\\Games\\X"},
    {L":STRING:HKCU:Software\\Game:", true, HkeyCurrentUser, L"", L"Software\\Game", L""},
    {L"Open:String:hkCR:.sav\\shell:%(INSTALL_PATH)\\game.exe %1", true, HkeyClassesRoot, L"Open", L".sav\\shell",
      L"%(INSTALL_PATH)\\game.exe %1"},
  };
  for (const Case &c : cases)
  {
    RegistryEntry entry;
    ASSERT_EQ(c.ok, entry.Parse(c.text)) << c.text;
    EXPECT_EQ(RegistryEntry::TypeString, entry._type);
    EXPECT_EQ(c.root, entry._root) << c.text;
    EXPECT_EQ(c.valueName, entry._valueName) << c.text;
    EXPECT_EQ(c.key, entry._key) << c.text;
    EXPECT_EQ(c.data, entry._data) << c.text;
  }
}

TEST(RegistryEntryTest, Refused)
{
  const wchar_t *cases[] = {
    L"Path",                                    // no type
    L"Path:dword:hklm:Software\\Game:1",       // not a string value
    L"Path:string",                             // no root
    L"Path:string:HKEY_LOCAL_MACHINE:Software:x", // the root spelled in full
    L"Path:string:hklm:Software\\Game",         // no data
  };
  for (const wchar_t *text : cases) EXPECT_FALSE(RegistryEntry().Parse(text)) << text;
}
