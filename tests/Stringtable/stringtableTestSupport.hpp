// Helpers of the stringtable tests: a clean global list, table dumps and parsing from text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "El/Stringtable/stringtable.hpp"

/// Path of a CSV fixture written by makeCsvFixtures.py.
inline std::string CsvFixture(const std::string &name) { return std::string(GS_TEST_BINARY_DIR) + "/fixtures/" + name; }

/// The pairs of a table as "KEY=text" lines sorted by key.
inline std::string Dump(const Stringtable &table)
{
  std::vector<std::string> lines;
  const Stringtable::ItemMap &items = table.GetItems();
  if (items.HasBuckets())
    for (int b = 0; b < items.NTables(); ++b)
      for (const StringtableItem &item : items.GetTable(b))
        lines.push_back(std::string(item.key.Data()) + "=" + item.text.Data() + "\n");
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string &line : lines) all += line;
  return all;
}

/// Starts and ends each test with no tables, no registered strings and English current.
class StringtableGlobalsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ClearStringtables();
    GCurrentLanguage = "English";
  }
  void TearDown() override
  {
    ClearStringtables();
    GCurrentLanguage = RString();
  }
};
