// The exit codes of both programs, for whoever started them: a publisher's script, a silent
// installation run by a tool, Add/Remove Programs, the setup program's upgrade hand-over.
#pragma once

/// 0 only on full success; each way of not succeeding has a code of its own.
enum ProgramExitCode : int
{
  ExitSucceeded = 0, ///< installed; removed (or the removal handed to its temporary copy)
  ExitFailed = 1,    ///< the installation failed (rolled back, or files skipped after errors);
                     ///< the removal could not be started or left something it should remove;
                     ///< an internal error stopped either program
  ExitCancelled = 2, ///< the user cancelled or declined a question
  ExitRefused = 3,   ///< the uninstall program found no readable log to remove from, or one
                     ///< so damaged that nothing in it can be trusted
  ExitWarnings = 4,  ///< the game is installed, but a part beside its files was not made
                     ///< (DirectX, OpenAL, a shortcut, a registry entry, a firewall exception)
  ExitBusy = 5,      ///< another setup or uninstall program of the same game is running:
                     ///< nothing was done
};
