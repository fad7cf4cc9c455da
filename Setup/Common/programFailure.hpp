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
