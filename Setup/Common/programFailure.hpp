// How both programs end on an exception that nothing else caught: logged, shown, and ended
// with ExitFailed, never with abort's code, which reads as another outcome (ExitRefused).
#pragma once

#include <functional>
#include <string>

/// The text of the exception being handled (what() of a standard exception, a fixed text for
/// any other); call only inside a catch block.
std::string CurrentExceptionText();

/// Runs `run` (a program's whole work) and returns its exit code. An exception that escapes
/// it is logged through the logging frame and handed to `show` as its text (what() of a
/// standard exception, a fixed text for any other); the result is then ExitFailed.
int RunCatchingExceptions(const std::function<int()> &run, const std::function<void(const std::string &)> &show);

/// From now on std::terminate (an exception escaping a thread, or a window procedure that the
/// system cannot unwind through) logs and ends the process with ExitFailed.
void EndWithFailureOnTerminate();

/// Sets EndWithFailureOnTerminate when it is built. A program defines one, built before its
/// other globals (GS_GLOBAL_ORDER(GlobalsOrderTerminateHandler)): an exception while one of
/// them is built then ends with ExitFailed and a log line, not with abort's code.
struct TerminateHandlerFirst
{
  TerminateHandlerFirst() { EndWithFailureOnTerminate(); }
};
