// Texts both setup programs take apart: a path's folder, two paths compared, a command line's arguments.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// Position of the last "\" or "/" of `path`; -1 when it has none.
int LastPathSeparator(const CStringW &path);
/// `path` up to its last "\" or "/" (the separator excluded); empty when it has none.
CStringW FolderOfPath(const CStringW &path);

/// True when `a` and `b` name the same path as Windows reads it: letters compared without
/// case (towupper), "\\" and "/" alike. No other normalising ("." and ".." count as written).
bool SamePath(const CStringW &a, const CStringW &b);
/// True when `path` lies below `folder` (at any depth), compared as SamePath does; `folder`
/// may end with a separator or not.
bool IsPathBelow(const CStringW &path, const CStringW &folder);

/// What follows the program's name in `commandLine`, as the system splits it: blanks and tabs
/// skipped, then the name (up to the closing '"' when it starts with one, else up to the next
/// blank or tab), then blanks and tabs again. The rest is kept as written.
CStringW CommandLineArgumentsOf(const CStringW &commandLine);
