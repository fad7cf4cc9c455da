// Tests of the install variables in the texts of registry values.
#include "Setup/Setup/Script/installVariables.hpp"

#include <gtest/gtest.h>

#include "tests/Setup/scriptTestSupport.hpp"

namespace
{
class InstallVariablesTest : public ScriptFixture
{
protected:
  // One HKLM value with a name and one HKCU default value (empty name), for the REG references
  // below.
  void SetUp() override
  {
    setup._installFolder = L"C:\\Games\\X";
    platform.registry[FakeSetupPlatform::RegistryPath(HkeyLocalMachine, L"Software\\Game", L"Path")] = L"D:\\Game";
    platform.registry[FakeSetupPlatform::RegistryPath(HkeyCurrentUser, L"Software\\Game", L"")] = L"default";
  }
};
} // namespace

// "%%" gives "%". A "%" before anything but "(" is dropped and the next char kept, so "a%bc" gives
// "abc" and "%1" gives "1"; a final "%" is dropped. Names ignore case. REG takes a short root
// name, a key and a value name, and an empty name reads the default value. A long root name, a
// missing part, an unknown name or an unclosed reference all give nothing; an unclosed one also
// swallows the rest of the text.
TEST_F(InstallVariablesTest, Expansion)
{
  struct Case
  {
    const char *text, *expected;
  } cases[] = {
    {"100%%", "100%"},
    {"%(INSTALL_PATH)\\game.exe", "C:\\Games\\X\\game.exe"},
    {"%(install_path)\\game.exe", "C:\\Games\\X\\game.exe"},
    {"\"%(INSTALL_PATH)\" %1", "\"C:\\Games\\X\" 1"},
    {"a%bc", "abc"},
    {"end%", "end"},
    {"%(REG:hklm:Software\\Game:Path)\\bin", "D:\\Game\\bin"},
    {"%(reg:HKCU:Software\\Game:)", "default"},
    {"[%(REG:hklm:Software\\Game:Missing)]", "[]"},
    {"[%(REG:hklm:Software\\Missing:Path)]", "[]"},
    {"[%(REG:HKEY_LOCAL_MACHINE:Software\\Game:Path)]", "[]"},
    {"[%(REG:hklm)]", "[]"},
    {"[%(UNKNOWN)]", "[]"},
    {"[%(INSTALL_PATH", "["},
    {"%(INSTALL_PATH)%(INSTALL_PATH)", "C:\\Games\\XC:\\Games\\X"},
    {"", ""},
  };
  for (const Case &c : cases) EXPECT_STREQ(c.expected, ExpandVariables(c.text, setup).Data()) << c.text;
}

// One trailing separator of either kind is cut from the folder: "D:\" gives "D:" and then
// "\game.exe", and "D:/Games/" gives "D:/Games".
TEST_F(InstallVariablesTest, InstallFolderOfADriveRoot)
{
  setup._installFolder = L"D:\\";
  EXPECT_STREQ("D:\\game.exe", ExpandVariables("%(INSTALL_PATH)\\game.exe", setup).Data());
  setup._installFolder = L"D:/Games/";
  EXPECT_STREQ("D:/Games", ExpandVariables("%(INSTALL_PATH)", setup).Data());
}

// The inserted folder text is copied as it is; its "%%" and "%(INSTALL_PATH)" are not scanned
// again.
TEST_F(InstallVariablesTest, ValuesAreNotExpandedAgain)
{
  setup._installFolder = L"C:\\100%%\\%(INSTALL_PATH)";
  EXPECT_STREQ("C:\\100%%\\%(INSTALL_PATH)", ExpandVariables("%(INSTALL_PATH)", setup).Data());
}

// ResolveVariable starts at the "(" that follows a "%" and moves the position just past the ")".
// Without a "(" it returns "" and leaves the position where it was. A registry reference with no
// second ":" gives "".
TEST_F(InstallVariablesTest, ResolveMovesPastTheReference)
{
  const char text[] = "(INSTALL_PATH)rest";
  const char *position = text;
  EXPECT_STREQ("C:\\Games\\X", ResolveVariable(position, setup).Data());
  EXPECT_STREQ("rest", position);
  const char plain[] = "xyz";
  position = plain;
  EXPECT_STREQ("", ResolveVariable(position, setup).Data());
  EXPECT_EQ(plain, position) << "no '(': the position stays";
  EXPECT_STREQ("", ReadRegistryVariable("hkcr:x", platform).Data()) << "no value name";
}
