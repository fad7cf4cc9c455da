// Tests of the last catch of both programs: the exit code and the text shown for an exception
// that nothing else caught, and the end of a program whose thread lets one escape.
#include "Setup/Common/programFailure.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Setup/Common/exitCodes.hpp"
#include "tests/support/recordingFrame.hpp"

TEST(ProgramFailureTest, AnEscapingExceptionIsLoggedShownAndEndsWithTheFailureCode)
{
  struct
  {
    const char *name;
    std::function<int()> run;
    int exitCode;
    std::vector<std::string> shown;
  } cases[] = {
    {"no exception", [] { return int(ExitCancelled); }, ExitCancelled, {}},
    {"a standard exception", []() -> int { throw std::length_error("path too long"); }, ExitFailed, {"path too long"}},
    {"anything else", []() -> int { throw 42; }, ExitFailed, {"an exception of an unknown type"}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    RecordingFrame frame;
    std::vector<std::string> shown;
    EXPECT_EQ(c.exitCode, RunCatchingExceptions(c.run, [&](const std::string &text) { shown.push_back(text); }));
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.shown.size(), frame.Entries().size()) << "each one is logged";
  }
}

TEST(ProgramFailureTest, AnExceptionEscapingAThreadEndsWithTheFailureCodeNotAborts)
{
  EXPECT_EXIT(
    {
      EndWithFailureOnTerminate();
      std::thread([] { throw std::runtime_error("copy worker"); }).join();
    },
    testing::ExitedWithCode(ExitFailed), "");
}
