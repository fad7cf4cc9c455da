// Tests of the decision on a log's access list: who besides administrators can change it.
#include "Setup/WinApp/fileAccessList.hpp"

#include <gtest/gtest.h>

#include "tests/UnInstall/fakeUninstallPlatform.hpp"

using uninstalltest::FakeUninstallPlatform;

TEST(FileAccessListTest, OnlyALogThatNoOneButAdministratorsCanChangeIsTrusted)
{
  const char *other = "S-1-5-21-1-2-3-1000";  // an ordinary user
  const char *everyone = "S-1-1-0";
  // OnlyAdministratorsCanChange must return false when the owner is a user or unread, when there
  // is no list, or when a user gains write, append, list, ownership or generic write or all
  // access. The same holds for an allowed entry of a type that is neither AccessAllowed nor
  // AccessDenied. Deny entries, entries whose last field is true and read, delete and attribute
  // rights leave it true.
  struct Case
  {
    const char *name;
    bool trusted;
    std::function<void(FileAccessList &)> change;
  } cases[] = {
    {"as the setup program writes it", true, [](FileAccessList &) {}},
    {"owned by the system", true, [](FileAccessList &list) { list.owner = SystemSid; }},
    {"owned by a user, who can rewrite the list", false, [&](FileAccessList &list) { list.owner = other; }},
    {"no owner read", false, [](FileAccessList &list) { list.owner.clear(); }},
    {"no list: everyone may do anything", false, [](FileAccessList &list) { list.hasList = false; list.entries.clear(); }},
    {"an empty list: no one but the owner", true, [](FileAccessList &list) { list.entries.clear(); }},
    {"Users may write, as the install folder lets them", false,
      [](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x2, UsersSid, false}); }},
    {"everyone may append", false, [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x4, everyone, false}); }},
    {"a user may rewrite the list", false,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x40000, other, false}); }},
    {"a user may take the ownership", false,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x80000, other, false}); }},
    {"a user has GENERIC_WRITE", false,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x40000000, other, false}); }},
    {"a user has GENERIC_ALL", false,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x10000000, other, false}); }},
    {"a user may read, delete and set attributes", true,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x120089 | 0x10000 | 0x100, other, false}); }},
    {"a user is denied writing", true,
      [&](FileAccessList &list) { list.entries.push_back({AccessDenied, 0x1F01FF, other, false}); }},
    {"an entry for what is made below", true,
      [&](FileAccessList &list) { list.entries.push_back({AccessAllowed, 0x1F01FF, other, true}); }},
    {"an entry of another kind for a user", false,
      [&](FileAccessList &list) { list.entries.push_back({5, 0x2, other, false}); }},
  };
  for (const Case &c : cases)
  {
    // Each case starts from a fresh administrators-only list, so the changes never accumulate
    // across cases.
    FileAccessList list = FakeUninstallPlatform::AdministratorsOnly();
    c.change(list);
    EXPECT_EQ(c.trusted, OnlyAdministratorsCanChange(list)) << c.name;
  }
}
