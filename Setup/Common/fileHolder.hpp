// Which program holds a file: the name the player knows it by, for a box that asks to close it.
// The Windows body asks the Restart Manager (rstrtmgr.dll, loaded by name: Windows XP has none,
// and Wine's lists no program); the native one answers from the stub of runningProgramPosix.hpp.
#pragma once

#include <string>

/// The name of a program that holds the file at `path` open or runs from it (the first, when
/// several do); empty when none is known.
std::wstring ProgramHoldingFile(const wchar_t *path);
