// Helpers on plain files (exists, size, time stamp, delete, copy) and on paths.
#pragma once

#include <cstdint>

#include "Es/Strings/rString.hpp"

/// @name Plain files, all through GFileServerFunctions.
/// @{
/// True when the file opens for reading (a folder does not).
bool PlainFileExists(const char *name);
/// Size of the file; 0 when it cannot be opened.
int PlainFileSize(const char *name);
/// Last-write time in seconds since 1970-01-01; 0 when it cannot be opened.
int PlainFileTimestamp(const char *name);
/// Forgets the server's read handle, makes the file writable and deletes it; true when the
/// delete succeeded.
bool PlainFileUnlink(const char *name);
/// True when the file does not exist, else PlainFileUnlink.
bool PlainFileDelete(const char *name);
/// True when the C runtime's access test for reading and writing succeeds.
bool PlainFileAccessible(const char *path);
/// True when the name is read-only or a folder (or its attributes cannot be read); otherwise
/// whether it carries the system attribute.
bool PlainFileAttributeTest(const char *name);
/// Copies a file through QIFStream and QOFStream; nothing when the names are equal ignoring
/// case.
void CopyPlainFile(const char *source, const char *destination);
/// @}

/// @name Paths.
/// @{
/// `path` with every "/" turned into "\".
void ConvertSlashes(RString &out, const char *path);
/// @}
