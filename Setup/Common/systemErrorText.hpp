// The operating system's own text for an error code, for messages that say why a call failed.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// The system's text for error `code` in the user's language, without its line end: `code` is
/// a Windows error (GetLastError) on Windows, an errno value natively. Empty when the system
/// has no text for it.
CStringW SystemErrorText(unsigned long code);

/// `what`, then ": " and the system's text `reason` when there is one, without its closing period:
/// the message that takes the whole ends the sentence itself ("Cannot write %1.").
inline CStringW WithReasonText(const CStringW &what, CStringW reason)
{
  if (reason.IsEmpty()) return what;
  if (reason.GetAt(reason.GetLength() - 1) == L'.') reason = reason.Left(reason.GetLength() - 1);
  return what + L": " + reason;
}

/// WithReasonText of SystemErrorText(code) (none for 0).
inline CStringW WithSystemReason(const CStringW &what, unsigned long code)
{
  return WithReasonText(what, code ? SystemErrorText(code) : CStringW());
}
