// The packed fixtures made by makeFixtures.py, as listed in its manifest.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/QStream/qFStream.hpp"
#include "streamTestSupport.hpp"

/// One packed fixture: its file, the plain file it decodes to ("-": none), the error expected.
struct PackedFixture
{
  std::string name;
  std::string plain;
  std::string error; ///< "ok" or the LSError code
};

/// The fixtures whose names end with `suffix`.
inline std::vector<PackedFixture> PackedFixtures(const std::string &suffix)
{
  std::vector<PackedFixture> fixtures;
  std::istringstream manifest(FileBytes(FixturePath("manifest.txt")));
  PackedFixture fixture;
  while (manifest >> fixture.name >> fixture.plain >> fixture.error)
  {
    if (fixture.name.size() >= suffix.size() && fixture.name.compare(fixture.name.size() - suffix.size(), suffix.size(), suffix) == 0)
      fixtures.push_back(fixture);
  }
  return fixtures;
}

/// A QIFStream over a fixture; the caller owns it.
inline QIStream *OpenFixtureStream(const std::string &name)
{
  QIFStream *file = new QIFStream;
  file->Open(FixturePath(name).c_str());
  return file;
}

/// Reads every fixture ending with `suffix` through a `Stream` wrapper, in pieces of each
/// size given, and checks the plain bytes of the good ones and the error of the damaged ones.
template <class Stream>
void CheckPackedFixtures(const std::string &suffix, std::initializer_list<int> pieces)
{
  std::vector<PackedFixture> fixtures = PackedFixtures(suffix);
  ASSERT_GE(fixtures.size(), 10u) << "the fixtures are made at build time";
  for (const PackedFixture &fixture : fixtures)
  {
    for (int piece : pieces)
    {
      Stream in(OpenFixtureStream(fixture.name));
      std::string decoded = ReadAll(in, piece);
      if (fixture.error == "ok")
      {
        EXPECT_EQ(LSOK, in.GetError()) << fixture.name;
        EXPECT_EQ(FileBytes(FixturePath(fixture.plain)), decoded) << fixture.name << " piece " << piece;
      }
      else
      {
        EXPECT_TRUE(in.Fail()) << fixture.name << ": damaged data must not read as a normal end";
        EXPECT_EQ(std::stoi(fixture.error), in.GetError()) << fixture.name;
      }
      EXPECT_TRUE(in.Eof()) << fixture.name;
    }
  }
}
