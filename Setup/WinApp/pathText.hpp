// Texts both setup programs take apart: a path's folder, a command line's arguments.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// Position of the last "\" or "/" of `path`; -1 when it has none.
int LastPathSeparator(const CStringW &path);
/// `path` up to its last "\" or "/" (the separator excluded); empty when it has none.
CStringW FolderOfPath(const CStringW &path);
/// `path` without the extension of its last part.
CStringW WithoutExtension(const CStringW &path);

/// What follows the program's name in `commandLine`, as the system splits it: blanks and tabs
/// skipped, then the name (up to the closing '"' when it starts with one, else up to the next
/// blank or tab), then blanks and tabs again. The rest is kept as written.
CStringW CommandLineArgumentsOf(const CStringW &commandLine);

/// `argument` in quotation marks as the system's command-line splitter (CommandLineToArgvW)
/// reads it back whole: a '"' in it escaped, and the backslashes before a '"' or the closing
/// mark doubled (C:\ becomes "C:\\").
CStringW QuotedArgument(const CStringW &argument);
