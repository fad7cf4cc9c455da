// Tests of reading the setup program's command line.
#include "Setup/Setup/State/setupCommandLine.hpp"

#include <gtest/gtest.h>

// Options compare ignoring case and in any order; -donotrunm turns RunAfterUpdate off only
// together with -updater.
TEST(SetupCommandLineTest, OptionsAndDataModule)
{
  struct
  {
    CStringWArray args;
    bool debug, runAs, updater, runAfterUpdate;
    const wchar_t *dataModule;
  } cases[] = {
    {{}, false, false, false, false, L""},
    {{L"-DEBUG", L"-RunAs"}, true, true, false, false, L""},
    {{L"-updater"}, false, false, true, true, L""},
    {{L"-doNotRunM", L"-UPDATER"}, false, false, true, false, L""}, // order does not matter
    {{L"-updater", L"-donotrunm"}, false, false, true, false, L""},
    {{L"data.dll"}, false, false, false, false, L"data.dll"},
    {{L"first.dll", L"-debug", L"second.dll"}, true, false, false, false, L"second.dll"},
    {{L"-unknown"}, false, false, false, false, L"-unknown"}, // not an option: the data module
  };
  for (const auto &c : cases)
  {
    SetupCommandLine line = ParseSetupCommandLine(c.args);
    // The trace gives the argument count and module state, since the argument array itself is not
    // printed.
    SCOPED_TRACE(testing::Message() << c.args.size() << " args, module " << (c.dataModule[0] ? "set" : "none"));
    EXPECT_EQ(c.debug, line.debug);
    EXPECT_EQ(c.runAs, line.runAs);
    EXPECT_EQ(c.updater, line.updater);
    EXPECT_EQ(c.runAfterUpdate, line.RunAfterUpdate());
    EXPECT_EQ(c.dataModule, line.dataModulePath);
  }
}
