// The Add/Remove Programs entry that starts a log's removal, found without the log: a removal
// killed after it deleted its log leaves the entry and the program it names.
#pragma once

#include "Setup/Common/removalPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// Most bytes read of an entry's uninstall command.
constexpr uint32_t MaxUninstallCommandBytes = 4096;

/// The program that an uninstall command starts: the text between its first two quotation
/// marks when it begins with one, else the whole text.
CStringW UninstallCommandProgram(const CStringW &command);

/// Looks for the Add/Remove Programs entry under HKEY_LOCAL_MACHINE whose uninstall command
/// starts a program named like the log at `logPath` (full; the same folder and name, any
/// extension, compared as SamePath does). On the first one found, `appName` receives the
/// entry's key name and `program` the program's path, and the answer is true.
bool FindOwnEntry(IRemovalPlatform &removal, const CStringW &logPath, CStringW &appName, CStringW &program);
