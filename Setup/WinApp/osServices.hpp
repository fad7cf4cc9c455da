// The operating-system services both setup programs use, written once: the program's own
// file, its arguments, the temporary folder, whole-file reads and started programs. Windows
// only (osServicesWin32.cpp); the portable code reaches them through the programs' platform
// interfaces.
#pragma once

#include <string>

#include "Setup/WinApp/cStringW.hpp"

/// The running program's own file, however long its path; empty on failure.
CStringW Win32ModuleFileName();
/// The program's arguments after its own name, split by the system's rules.
CStringWArray Win32ProgramArguments();
/// The user's temporary folder with its trailing "\", however long; empty on failure.
CStringW Win32TempFolder();
/// Reads the whole file at `path` into `bytes`; false (and `bytes` unchanged) when it cannot
/// be opened or read.
bool Win32ReadWholeFile(const wchar_t *path, std::string &bytes);

/// How a program is started. Empty texts mean "none" to the system.
struct Win32ProcessStart
{
  Win32ProcessStart() = default;
  /// A program started in `folder` with `flags`, inheriting nothing.
  Win32ProcessStart(const CStringW &program, const CStringW &line, const CStringW &startFolder, unsigned long startFlags)
    : application(program), commandLine(line), folder(startFolder), flags(startFlags)
  {
  }

  CStringW application;        ///< the program file; empty: the command line's first word
  CStringW commandLine;        ///< the whole command line, the program's name first
  CStringW folder;             ///< its current folder; empty: this program's
  unsigned long flags = 0;     ///< creation flags (CREATE_NO_WINDOW...)
  bool inheritHandles = false; ///< it inherits this program's inheritable handles
};

/// A started program's handles and ids; the handles are the caller's to close.
struct Win32Process
{
  void *process = nullptr;     ///< the process handle
  void *thread = nullptr;      ///< its first thread's handle
  unsigned long processId = 0; ///< the process id
  unsigned long threadId = 0;  ///< its first thread's id
};

/// Starts the program; false when the system refuses, with its error code in `error`.
bool Win32StartProcess(const Win32ProcessStart &start, Win32Process &started, unsigned long &error);
/// How a program that was run to its end went.
struct Win32RunOutcome
{
  bool started = false;       ///< the system started it
  bool ended = false;         ///< it was waited for to its end and its exit code was read
  unsigned long exitCode = 0; ///< its exit code, when `ended`
  unsigned long error = 0;    ///< the system's error code of the call that failed, when not `ended`
};
/// Starts the program and waits until it has ended. A program that returned -1 is `ended`
/// with that code; one whose wait or exit code failed is `started` only.
Win32RunOutcome Win32RunProcess(const Win32ProcessStart &start);
/// Starts the program without keeping its handles; false when it could not be started.
bool Win32StartDetached(const Win32ProcessStart &start, unsigned long &error);
