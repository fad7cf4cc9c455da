// Operating-system file calls behind one portable interface (Windows and POSIX bodies).
#pragma once

#include <cstdint>

/// An open file: a Windows HANDLE, or a POSIX descriptor held in the same pointer-sized value.
/// 0 means no file; FileHandleInvalid is what a failed open returns.
typedef void *FileHandle;

/// The value of a failed open (INVALID_HANDLE_VALUE on Windows).
inline FileHandle const FileHandleInvalid = reinterpret_cast<FileHandle>(static_cast<intptr_t>(-1));

/// @name Opening and closing. Names are Windows paths in UTF-8 (the Windows body hands them to
/// the wide calls); the POSIX body turns "\" into "/".
/// Failures set the calling thread's last error (FileLastError) and return FileHandleInvalid.
/// @{
/// Opens an existing file for reading; others may read it too. A folder is refused
/// (access denied), as Windows refuses it.
FileHandle FileOpenRead(const char *name);
/// Creates or truncates a file for writing, not shared.
FileHandle FileOpenWrite(const char *name);
/// Opens or creates a file for writing, positioned at its end.
FileHandle FileOpenAppend(const char *name);
/// Closes a handle; false (and the last error set) when the system refuses.
bool FileClose(FileHandle handle);
/// @}

/// @name Reading and writing at the file pointer.
/// @{
/// Moves the file pointer to `position` (from the beginning); false on failure.
bool FileSeek(FileHandle handle, uint32_t position);
/// Reads up to `count` bytes at the file pointer; the count read (0 at the end), or -1 on failure.
int FileRead(FileHandle handle, void *buffer, int count);
/// Writes `count` bytes at the file pointer; the count written, or -1 on failure.
int FileWrite(FileHandle handle, const void *buffer, int count);
/// @}

/// @name Queries.
/// @{
/// Size of the file (low 32 bits), or 0xFFFFFFFF on failure.
uint32_t FileSize(FileHandle handle);
/// Last-write time as a Windows FILETIME value (100 ns units since 1601-01-01); false on failure.
bool FileLastWriteTime(FileHandle handle, uint64_t &fileTime);
/// The calling thread's last error as a Windows error code (GetLastError, or errno mapped
/// to the code Windows gives for the same failure).
int FileLastError();
/// @}

/// @name Operations on names.
/// @{
/// Clears the read-only attribute (makes the file writable); false on failure.
bool FileMakeWritable(const char *name);
/// Deletes a file; false on failure.
bool FileDelete(const char *name);
/// Whether the C runtime's access test for reading and writing (mode 6) succeeds.
bool FileAccessReadWrite(const char *name);
/// True when the name is read-only or a folder, or its attributes cannot be read; otherwise
/// whether it carries the system attribute (never natively).
bool FileAttributeTest(const char *name);
/// @}
