// The setup program's command line: -debug, -runas, -folder FOLDER, -log PATH, -updater,
// -doNotRunM and a data-module path.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// What the command line says. Options match in any letter case; every other argument (also
/// one that begins with "-") is the data-module path, a later one replacing an earlier one.
/// "-folder" and "-log" take the argument after them (none when they come last).
struct SetupCommandLine
{
  bool debug = false;      ///< -debug: the script interpreter reports unrecognized lines
  bool runAs = false;      ///< -runas: this process is the elevated restart
  CStringW folder;         ///< -folder FOLDER: the folder to run in, as if started there
  CStringW logPath;        ///< -log PATH: the file the run's messages and outcome are added to
  bool updater = false;    ///< -updater: an update run
  bool doNotRunM = false;  ///< -doNotRunM: never start the after-update program
  CStringW dataModulePath; ///< the last plain argument, empty when none
  /// Whether the after-update program is to be started: -updater without -doNotRunM.
  bool RunAfterUpdate() const { return updater && !doNotRunM; }
};

/// Reads the arguments that follow the program name.
SetupCommandLine ParseSetupCommandLine(const CStringWArray &args);
