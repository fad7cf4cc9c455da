// Windows Firewall exceptions: adding a program to, and removing it from, the authorized
// applications of the firewall's current profile.
#pragma once

#include "El/WindowsFirewall/firewallCom.hpp"

/// @name Entry points
/// Each runs inside its own COM initialisation of the calling thread (apartment-threaded, no
/// OLE1 DDE); when the thread already uses COM in the other mode the call still runs, and that
/// mode is left alone. Every step is logged through FrameLogText; nothing is shown. Failures
/// are logged as "<call> failed: 0x%08lx\n" with the failing result.
/// @{

/// Allows the program at the full path `fwProcessImageFileName` through the firewall under the
/// display name `fwName`, unless it is enabled there already. True on success, also when it
/// was enabled already; false when COM, the firewall or one of its calls fails (an empty name
/// fails too).
bool AddAppToWindowsFirewall(const wchar_t *fwProcessImageFileName, const wchar_t *fwName);

/// Removes the program at `fwProcessImageFileName` from the firewall's authorized
/// applications. True when the firewall removed it; false when COM or the firewall fails or
/// the program is not listed (the firewall's own answer).
bool RemoveAppFromWindowsFirewall(const wchar_t *fwProcessImageFileName);
/// @}

/// @name Steps on the current profile
/// A null argument is reported as an assertion through the frame ("fwProfile != 0",
/// "fwProcessImageFileName != 0", "fwName != 0", "fwAppEnabled != 0") and answers E_POINTER
/// without a call. Every interface and text taken on the way is released on every path.
/// @{

/// Answers the firewall's current profile in `fwProfile` (null on failure): creates the
/// firewall manager, takes its local policy and that policy's current profile. Logs
/// "CoCreateInstance failed", "get_LocalPolicy failed" or "get_CurrentProfile failed".
HRESULT WindowsFirewallInitialize(INetFwProfile **fwProfile);

/// Releases a profile of WindowsFirewallInitialize; nothing for null.
void WindowsFirewallRelease(INetFwProfile *fwProfile);

/// Sets `fwAppEnabled` to whether the program at `fwProcessImageFileName` is listed and enabled
/// in the profile's authorized applications (false first, and false when it is not listed:
/// that answers S_OK), and logs "Authorized application <path> is enabled in the firewall.\n"
/// or "... is disabled in the firewall.\n". Failures: get_AuthorizedApplications, the path's
/// text (E_OUTOFMEMORY, logged "SysAllocString failed"), get_Enabled.
HRESULT WindowsFirewallAppIsEnabled(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName,
  bool *fwAppEnabled);

/// Adds the program at `fwProcessImageFileName` under `fwName` to the profile's authorized
/// applications unless it is enabled there already (S_OK, nothing changed). Creates an
/// authorized-application object, sets its path and then its name, and adds it; logs
/// "Authorized application <path> is now enabled in the firewall.\n" on success. A text that
/// cannot be made, and an empty `fwName`, answer E_OUTOFMEMORY ("SysAllocString failed"); then
/// nothing is added. Each failure is logged with the failing call's name.
HRESULT WindowsFirewallAddApp(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName, const wchar_t *fwName);

/// Removes the program at `fwProcessImageFileName` from the profile's authorized applications
/// and answers the firewall's result (a failure, without a message, when it is not listed).
/// Logs only a failing get_AuthorizedApplications and a text that cannot be made.
HRESULT WindowsFirewallRemoveApp(INetFwProfile *fwProfile, const wchar_t *fwProcessImageFileName);
/// @}
