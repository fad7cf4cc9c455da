// The packed fixtures made by makeFixtures.py, as listed in its manifest.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
