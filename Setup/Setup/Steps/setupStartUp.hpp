// The start-up of the setup program that needs no window: command line, language, the step loop.
#pragma once

#include <string>

#include "Setup/Setup/State/setupCommandLine.hpp"
#include "Setup/Setup/State/setupObject.hpp"

/// Takes the command line into the setup object: first the folder of -folder made the current
/// folder, then _debug, _updater, _runAfterUpdate, the relaunch flag, and the data-module path
/// and the run log's (-log) made absolute (later steps change the current folder).
/// _dataModulePath and _runLogPath are empty when no path was given.
void ApplySetupCommandLine(CSetupObject &setup, const SetupCommandLine &line);

/// Runs the step machine until it ends; then, for an update run that succeeded and whose
/// script names an after-update program, starts that program in the install folder. Returns
/// the program's exit code (SetupExitCode), which the run log (-log) ends with.
int RunSetupSteps(CSetupObject &setup);

/// Shows the internal-error text ("SETUP_STR_RESULT_INTERERR") with `error` (UTF-8) on a line
/// of its own, as an error box: an exception ended the program.
void ShowInternalError(CSetupObject &setup, const std::string &error);

/// The exit code of a run that ended with `result`, `warned` when a part beside the game's
/// files was not made (CSetupObject::Warn): ExitSucceeded for ResultOK without warnings,
/// ExitWarnings for ResultOK with warnings and for a DirectX error (which has become ResultOK
/// by the end), ExitCancelled for ResultCancelled, ExitFailed for every error, ignored copy
/// errors included.
int SetupExitCode(int result, bool warned);
