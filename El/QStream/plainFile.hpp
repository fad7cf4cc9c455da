// Helpers on plain files (exists, size, time stamp, delete, copy) and on paths and file times.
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

/// @name Paths and times.
/// @{
/// `path` with every "/" turned into "\".
void ConvertSlashes(RString &out, const char *path);
/// 0 when `text` starts with `prefix` ignoring the case of ASCII letters, else 1.
int ComparePrefixNoCase(const char *text, const char *prefix);
/// A FILETIME value (100 ns units since 1601-01-01) as seconds since 1970-01-01.
uint32_t FileTimeToSeconds(uint64_t fileTime);
/// Seconds since 1970-01-01 as a FILETIME value: (seconds + 11644473600) x 10,000,000.
uint64_t SecondsToFileTime(uint32_t seconds);
/// @}
