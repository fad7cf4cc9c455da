// Texts of the stream error codes and the mapping from Windows error codes.
#include "El/QStream/lsError.hpp"

#include "Es/Framework/appFrame.hpp"

const char *LSErrorText(LSError error)
{
  // Each enumerator has a case; only a value forced into LSError from outside the enum leaves the
  // switch.
  switch (error)
  {
    case LSOK: return "No error";
    case LSFileNotFound: return "No such file";
    case LSBadFile: return "Bad file (CRC, ...)";
    case LSStructure: return "Bad file structure";
    case LSUnsupportedFormat: return "Unsupported format";
    case LSVersionTooNew: return "Version is too new";
    case LSVersionTooOld: return "Version is too old";
    case LSDiskFull: return "No such file";
    case LSAccessDenied: return "Access denied";
    case LSDiskError: return "Disk error";
    case LSNoEntry: return "No entry";
    case LSUnknownError: return "Unknown error";
  }
  FrameError("LSError");
  return "Unknown error";
}

LSError LSErrorFromWin32(int winError)
{
  // Several codes share one result by falling through to the return of the last case in their
  // group; for example, 19 runs on to the return under 65 and gives LSAccessDenied.
  switch (winError)
  {
    case 2: return LSFileNotFound;   // ERROR_FILE_NOT_FOUND
    case 5:                          // ERROR_ACCESS_DENIED
    case 19:                         // ERROR_WRITE_PROTECT
    case 32:                         // ERROR_SHARING_VIOLATION
    case 33:                         // ERROR_LOCK_VIOLATION
    case 65: return LSAccessDenied;  // ERROR_NETWORK_ACCESS_DENIED
    // Media faults such as read and write faults are reported as LSDiskError, not as LSBadFile,
    // which stands for damaged data contents.
    case 23:                         // ERROR_CRC
    case 29:                         // ERROR_WRITE_FAULT
    case 30: return LSDiskError;     // ERROR_READ_FAULT
    case 39: return LSDiskFull;      // ERROR_HANDLE_DISK_FULL
    // A code of 0 also lands here and gives LSUnknownError, not LSOK.
    default: return LSUnknownError;
  }
}
