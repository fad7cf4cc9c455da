// The uninstall program's command line and the file names it derives from its own path.
#pragma once

#include "Setup/WinApp/pathText.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// What the command line asks for.
struct UninstallCommandLine
{
  bool upgradeMode = false; ///< "-upgrade": registry lines are left alone
  bool hasLog = false;      ///< a "#@#" argument was given: stage 2 replays `logPath`
  CStringW logPath;         ///< the text after "#@#" of the last such argument
};

/// Reads the arguments after the program's name: "-upgrade" (any case) sets upgradeMode; an
/// argument longer than 3 chars that starts with "#@#" gives the log path (the last one
/// counts); every other argument, "#@#" alone included, is ignored. The path is kept whole,
/// however long: a cut path would name another log.
UninstallCommandLine ParseUninstallCommandLine(const CStringWArray &args);

/// `path` with its extension replaced by `extension` (without the dot): everything after the
/// last "." of the file name. A file name without a "." gets "." and the extension appended.
CStringW ReplaceExtension(const CStringW &path, const wchar_t *extension);
