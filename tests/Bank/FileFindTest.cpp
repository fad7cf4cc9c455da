// FileFind and MatchWildcard: folder listings and the names they match.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "El/QStream/fileFind.hpp"
#include "bankTestSupport.hpp"

// Matching ignores case. '?' takes exactly one character and '*' any run, including none. The
// whole name must match, so "abcd" fails "*c" and "a" fails the empty pattern.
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
    {"abcbcd", "a*bcd", true},
    {"abcbce", "a*bcd", false},
    {"aXbXc", "*?b*c", true},
    {"ab", "*?b*c", false},
    {"mississippi", "m*iss*ppi", true},
    {"mississippi", "m*iss*pi?", false},
  };
  for (const Case &c : cases) EXPECT_EQ(c.match, MatchWildcard(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
}

TEST(FileFindTest, MatchWildcardWithManyStarsOverALongNameEnds)
{
  // Retrying every split of the name between the stars would take about 10,000^12 steps here.
  const std::string as(10000, 'a');
  // The 10000 'a's contain no 'b', so the first call must fail. The second appends a 'b' and uses
  // uppercase letters, so case folding is also checked over the same long run.
  EXPECT_FALSE(MatchWildcard(as.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchWildcard((as + "b").c_str(), "*A*A*A*A*A*A*A*A*A*A*A*A*b"));
}

TEST(FileFindTest, ListsAFolder)
{
  CreateFolder("listed");
  CreateFolder("listed/inner");
  WriteFile("listed/one.txt", "1");
  WriteFile("listed/Two.dat", "2");
  std::set<std::string> files, folders;
  FileFind find;
  // Start takes a folder path ending in '\\' and yields every item in it, folders "." and ".."
  // included. Next returns false once the listing is exhausted.
  for (bool found = find.Start("listed\\"); found; found = find.Next())
    (find.IsFolder() ? folders : files).insert(find.GetName());
  EXPECT_EQ((std::set<std::string>{"one.txt", "Two.dat"}), files);
  EXPECT_EQ((std::set<std::string>{".", "..", "inner"}), folders);
  // After the last item the finder is no longer valid, and GetName gives an empty string.
  EXPECT_FALSE(find.IsValid());
  EXPECT_EQ(std::string(), find.GetName());

  // StartPattern matches ignoring case: "*.TXT" finds one.txt, and Next finds no other file.
  EXPECT_TRUE(find.StartPattern("listed\\*.TXT"));
  EXPECT_EQ(std::string("one.txt"), find.GetName());
  EXPECT_FALSE(find.Next());
  EXPECT_FALSE(find.StartPattern("no such folder\\*.*"));
}
