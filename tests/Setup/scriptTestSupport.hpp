// A setup object over the fake platform for the tests of the script and its items, with the
// program-wide globals that a script changes put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "tests/Setup/fakeSetupPlatform.hpp"

class ScriptFixture : public testing::Test
{
protected:
  void TearDown() override
  {
    GProductName = L"Application";
    GTestVolumeLabel = true;
    GLanguageSuffixTable = LongLanguageSuffixes;
    if (!_scratch.empty()) std::filesystem::remove_all(_scratch);
  }

  /// Makes `folder` (a path below the test's scratch folder) afresh, with the sub-folder `sub`
  /// when given; it goes again after the test.
  void ScratchFolder(const std::string &folder, const std::string &sub = std::string())
  {
    _scratch = folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(sub.empty() ? folder : folder + "/" + sub);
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

private:
  std::string _scratch; ///< folder made by ScratchFolder
};
