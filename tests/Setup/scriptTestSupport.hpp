// A setup object over the fake platform for the tests of the script and its items, with the
// program-wide globals that a script changes put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "Setup/Setup/setupGlobals.hpp"
#include "Setup/Setup/setupObject.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

class ScriptFixture : public testing::Test
{
protected:
  void TearDown() override
  {
    GProductName = L"Application";
    GTestVolumeLabel = true;
    GLanguageSuffixTable = LongLanguageSuffixes;
  }

  /// Takes `lines` as the loaded script (split into fields as the loader splits them) and
  /// interprets it; ParseScript's result.
  bool Interpret(std::initializer_list<const wchar_t *> lines)
  {
    for (const wchar_t *line : lines)
    {
      setup._scriptLines.push_back(line);
      setup.SplitScriptLine(static_cast<int>(setup._scriptLines.size()) - 1);
    }
    return setup.ParseScript();
  }

  FakeSetupPlatform platform;
  CSetupObject setup{platform};
};
