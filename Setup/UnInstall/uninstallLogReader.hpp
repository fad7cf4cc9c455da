// Reading an uninstall log into the uninstall program: the application name and the entries, newest first.
#pragma once

#include <string>
#include <vector>

#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// @name Buffers of the reader
/// A line that does not fit is skipped whole: acting on a cut path could remove another file,
/// folder or key.
/// @{
constexpr int MaxLogLineBytes = 1023; ///< UTF-8 bytes of one entry
constexpr int MaxLogLineChars = 255;  ///< chars of one decoded entry
constexpr int MaxAppNameBytes = 255;  ///< UTF-8 bytes of the application name (cut, not skipped)
/// @}

/// Reads the log at `path` (uninstallLog.hpp has its layout). When the text has a line feed,
/// its first line (after a byte-order mark) becomes `appName`, cut to MaxAppNameBytes at a
/// char boundary and to MaxAppNameLength chars; else `appName` stays. When `lines` is given,
/// it receives the entries newest first, decoded from UTF-8: each line of the text but the name
/// (the whole text when it has no line feed; the text after the last line feed only when it is
/// not empty), CR before LF dropped, empty lines as empty strings; lines longer than
/// MaxLogLineBytes bytes are left out. False, with nothing changed, when the file cannot be
/// read.
bool ReadUninstallLog(IUninstallPlatform &platform, const wchar_t *path, CStringW &appName,
  std::vector<std::wstring> *lines);
