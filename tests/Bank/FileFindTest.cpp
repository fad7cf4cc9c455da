// FileFind and MatchWildcard: folder listings and the names they match.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "El/QStream/fileFind.hpp"
#include "bankTestSupport.hpp"

TEST(FileFindTest, MatchWildcard)
{
  struct Case
  {
    const char *name, *pattern;
    bool match;
  };
  const Case cases[] = {
    {"b.bnk.mykey.vxsign", "b.bnk.*.vxsign", true},
    {"B.BNK.other.VXSIGN", "b.bnk.*.vxsign", true},
    {"b.bnk.vxsign", "b.bnk.*.vxsign", false},
    {"b.bnk..vxsign", "b.bnk.*.vxsign", true},
    {"abc", "a?c", true},
    {"ac", "a?c", false},
    {"abc", "*", true},
    {"", "*", true},
    {"", "", true},
    {"a", "", false},
    {"abc", "a**", true},
    {"abc", "*c*", true},
    {"abcd", "*c", false},
    {"x.txt", "*.TXT", true},
  };
  for (const Case &c : cases) EXPECT_EQ(c.match, MatchWildcard(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
}

TEST(FileFindTest, ListsAFolder)
{
  CreateFolder("listed");
  CreateFolder("listed/inner");
  WriteFile("listed/one.txt", "1");
  WriteFile("listed/Two.dat", "2");
  std::set<std::string> files, folders;
  FileFind find;
  for (bool found = find.Start("listed\\"); found; found = find.Next())
    (find.IsFolder() ? folders : files).insert(find.GetName());
  EXPECT_EQ((std::set<std::string>{"one.txt", "Two.dat"}), files);
  EXPECT_EQ((std::set<std::string>{".", "..", "inner"}), folders);
  EXPECT_FALSE(find.IsValid());
  EXPECT_EQ(std::string(), find.GetName());

  EXPECT_TRUE(find.StartPattern("listed\\*.TXT"));
  EXPECT_EQ(std::string("one.txt"), find.GetName());
  EXPECT_FALSE(find.Next());
  EXPECT_FALSE(find.StartPattern("no such folder\\*.*"));
}
