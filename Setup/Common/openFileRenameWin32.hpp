// Renaming a file through a handle already open on it (Windows builds only).
#pragma once

#include <windows.h>

/// Gives the file open as `file` (opened with DELETE access) the full path `to`, replacing a
/// file there when `replace`: the native call behind MoveFileEx, which XP offers on a handle
/// where MoveFileEx would open the file again and look at both names first. ERROR_SUCCESS, or
/// the system's error (ERROR_ALREADY_EXISTS when a file has the name and `replace` is false).
DWORD RenameOpenFile(HANDLE file, const wchar_t *to, bool replace);
