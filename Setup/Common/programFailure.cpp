// The last catch of both programs.
#include "Setup/Common/programFailure.hpp"

#include <cstdlib>
#include <exception>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/exitCodes.hpp"

std::string CurrentExceptionText()
{
  try
  {
    // Rethrowing the exception being handled lets the catch clauses sort it by type; with no
    // exception being handled, a bare throw calls std::terminate instead.
    throw;
  }
  catch (const std::exception &e)
  {
    return e.what();
  }
  catch (...)
  {
    return "an exception of an unknown type";
  }
}

namespace
{
[[noreturn]] void EndWithFailure()
{
  // std::current_exception is null when std::terminate was called without one, so
  // CurrentExceptionText is only reached with an exception to rethrow.
  FrameLogError("The program stopped: %s",
    std::current_exception() ? CurrentExceptionText().c_str() : "std::terminate without an exception");
  // _Exit ends at once, without atexit handlers or static destructors, so the code stays
  // ExitFailed.
  std::_Exit(ExitFailed);
}
} // namespace

int RunCatchingExceptions(const std::function<int()> &run, const std::function<void(const std::string &)> &show)
{
  try
  {
    return run();
  }
  catch (...)
  {
    std::string text = CurrentExceptionText();
    FrameLogError("The program stopped on an exception: %s", text.c_str());
    show(text);
    return ExitFailed;
  }
}

void EndWithFailureOnTerminate() { std::set_terminate(EndWithFailure); }
