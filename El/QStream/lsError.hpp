// Stream error codes (LSError), their fixed texts and the mapping from Windows error codes.
#pragma once

/// Error code of a stream or of a file operation. 0 means no error; 11 is not used.
enum LSError
{
  LSOK = 0,               ///< "No error"
  LSFileNotFound = 1,     ///< "No such file"
  LSBadFile = 2,          ///< "Bad file (CRC, ...)": damaged data (checksum, corrupt packed data)
  LSStructure = 3,        ///< "Bad file structure": a header or record that ends early or makes no sense
  LSUnsupportedFormat = 4,///< "Unsupported format"
  LSVersionTooNew = 5,    ///< "Version is too new"
  LSVersionTooOld = 6,    ///< "Version is too old"
  LSDiskFull = 7,         ///< disk full; its text is "No such file", as code 1
  LSAccessDenied = 8,     ///< "Access denied"
  LSDiskError = 9,        ///< "Disk error"
  LSNoEntry = 10,         ///< "No entry"
  LSUnknownError = 12,    ///< "Unknown error"
};

/// The fixed text of a code. Code 11 and codes above 12 have none: they are reported as an
/// error through the frame ("LSError") and answer "Unknown error".
const char *LSErrorText(LSError error);

/// Maps a Windows error code: 2 gives LSFileNotFound; 5, 19, 32, 33 and 65 give
/// LSAccessDenied; 23, 29 and 30 give LSDiskError; 39 gives LSDiskFull; every other code
/// gives LSUnknownError.
LSError LSErrorFromWin32(int winError);
