// The operating system's own text for an error code, for messages that say why a call failed.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// The system's text for error `code` in the user's language, without its line end: `code` is
/// a Windows error (GetLastError) on Windows, an errno value natively. Empty when the system
/// has no text for it.
CStringW SystemErrorText(unsigned long code);

/// `what`, then ": " and SystemErrorText(code) when the system has a text for it.
inline CStringW WithSystemReason(const CStringW &what, unsigned long code)
{
  CStringW reason = code ? SystemErrorText(code) : CStringW();
  return reason.IsEmpty() ? what : what + L": " + reason;
}
