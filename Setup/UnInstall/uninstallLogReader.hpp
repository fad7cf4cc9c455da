// Reading an uninstall log into the uninstall program: the application name and the entries, newest first.
#pragma once

#include <string>
#include <vector>

#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// UTF-8 bytes of the application name that are read (the rest is cut). Entries are read whole,
/// however long: the setup program writes paths of up to 259 chars and longer registry and
/// condition texts, and a cut path could name another file, folder or key.
constexpr int MaxAppNameBytes = 255;

/// Reads the log at `path` (uninstallLog.hpp has its layout). When the text has a line feed,
/// its first line (after a byte-order mark) becomes `appName`, cut to MaxAppNameBytes at a
/// char boundary and to MaxAppNameLength chars; else `appName` stays. When `lines` is given,
/// it receives the entries newest first, decoded from UTF-8: each line of the text but the name
/// (the whole text when it has no line feed; the text after the last line feed only when it is
/// not empty), CR before LF dropped, empty lines as empty strings. False, with nothing changed,
/// when the file cannot be read.
bool ReadUninstallLog(IUninstallPlatform &platform, const wchar_t *path, CStringW &appName,
  std::vector<std::wstring> *lines);
