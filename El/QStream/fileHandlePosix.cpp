// POSIX body of the file calls: Windows paths and Windows error codes over open/read/write.
#include "El/QStream/fileHandle.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// Windows error codes the mapping produces (winerror.h values).
enum WinErrorCode
{
  WinFileNotFound = 2, WinPathNotFound = 3, WinTooManyOpenFiles = 4, WinAccessDenied = 5,
  WinInvalidHandle = 6, WinNotEnoughMemory = 8, WinWriteProtect = 19, WinWriteFault = 29,
  WinReadFault = 30, WinGenFailure = 31, WinSharingViolation = 32, WinFileExists = 80,
  WinInvalidParameter = 87, WinDiskFull = 112, WinFilenameTooLong = 206,
};

// Kept per thread, so a failure on one thread never changes what FileLastError reports on another,
// matching GetLastError on Windows; it stays 0 until a call fails.
thread_local int LastError = 0;

std::string PosixPath(const char *name)
{
  // A null name becomes an empty path, so the system call that follows fails and sets errno
  // instead of the string constructor receiving null.
  std::string path(name ? name : "");
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

bool FolderExists(const std::string &path)
{
  std::string::size_type slash = path.find_last_of('/');
  // The parent folder of the name, used only to choose between the two "not found" codes:
  // "data/a.pak" gives "data", "a.pak" gives ".", and "/a.pak" gives "/".
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/// Records errno as the code Windows reports for the same failure. A missing file in an
/// existing folder is "file not found", a missing folder "path not found".
void SetLastErrorFromErrno(int error, bool writing, const std::string *path = nullptr)
{
  switch (error)
  {
    // Calls on handles pass no path and always get "file not found". For "missing/x.pak" with no
    // folder "missing", the result is WinPathNotFound (3).
    case ENOENT: LastError = path && !FolderExists(*path) ? WinPathNotFound : WinFileNotFound; break;
    case ENOTDIR: LastError = WinPathNotFound; break;
    case EACCES: case EPERM: case EISDIR: LastError = WinAccessDenied; break;
    case EROFS: LastError = WinWriteProtect; break;
    case EBUSY: case ETXTBSY: LastError = WinSharingViolation; break;
    // Windows has separate read and write fault codes, so the caller says which direction failed.
    case EIO: LastError = writing ? WinWriteFault : WinReadFault; break;
    case ENOSPC: case EDQUOT: case EFBIG: LastError = WinDiskFull; break;
    case EMFILE: case ENFILE: LastError = WinTooManyOpenFiles; break;
    case ENAMETOOLONG: LastError = WinFilenameTooLong; break;
    case EEXIST: LastError = WinFileExists; break;
    case EBADF: LastError = WinInvalidHandle; break;
    case ENOMEM: LastError = WinNotEnoughMemory; break;
    case EINVAL: LastError = WinInvalidParameter; break;
    default: LastError = WinGenFailure; break;
  }
}

int Descriptor(FileHandle handle)
{
  // The handle carries the descriptor in its pointer bits; this casts them back.
  return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

/// Handle of a descriptor; descriptor 0 would read as "no file", so it is moved up first.
FileHandle HandleOf(int fd)
{
  // Descriptor 0 is free when standard input is closed. F_DUPFD_CLOEXEC moves it to the lowest
  // free descriptor of 3 or above, keeping close-on-exec as O_CLOEXEC set it. The original 0 is
  // closed whether or not the move worked.
  if (fd == 0)
  {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    if (moved < 0)
    {
      SetLastErrorFromErrno(errno, false);
      return FileHandleInvalid;
    }
    fd = moved;
  }
  return reinterpret_cast<FileHandle>(static_cast<intptr_t>(fd));
}

FileHandle OpenWith(const char *name, int flags, bool writing)
{
  std::string path = PosixPath(name);
  int fd;
  // Retries while a signal interrupts the open.
  do fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
  {
    SetLastErrorFromErrno(errno, writing, &path);
    return FileHandleInvalid;
  }
  struct stat info;
  // A read-only open of a folder succeeds on POSIX, so it is refused here. Write opens of a folder
  // already fail with EISDIR, which maps to access denied.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
  {
    close(fd);
    LastError = WinAccessDenied;
    return FileHandleInvalid;
  }
  return HandleOf(fd);
}
}

FileHandle FileOpenRead(const char *name)
{
  return OpenWith(name, O_RDONLY, false);
}

FileHandle FileOpenWrite(const char *name)
{
  return OpenWith(name, O_WRONLY | O_CREAT | O_TRUNC, true);
}

FileHandle FileOpenAppend(const char *name)
{
  FileHandle handle = OpenWith(name, O_WRONLY | O_CREAT, true);
  // O_APPEND is not used, so the pointer is only placed at the end once and a later FileSeek still
  // moves where the next write goes.
  if (handle != FileHandleInvalid) lseek(Descriptor(handle), 0, SEEK_END);
  return handle;
}

bool FileClose(FileHandle handle)
{
  if (close(Descriptor(handle)) == 0) return true;
  SetLastErrorFromErrno(errno, true);
  return false;
}

bool FileSeek(FileHandle handle, uint32_t position)
{
  if (lseek(Descriptor(handle), static_cast<off_t>(position), SEEK_SET) >= 0) return true;
  SetLastErrorFromErrno(errno, false);
  return false;
}

int FileRead(FileHandle handle, void *buffer, int count)
{
  // ReadFile on a file delivers everything up to the end in one call: so does this loop.
  int done = 0;
  while (done < count)
  {
    ssize_t n = read(Descriptor(handle), static_cast<char *>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0)
    {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno, false);
      return -1;
    }
    // A read of 0 is the end of the file, so the loop stops with the count so far.
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int FileWrite(FileHandle handle, const void *buffer, int count)
{
  int done = 0;
  while (done < count)
  {
    ssize_t n = write(Descriptor(handle), static_cast<const char *>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0)
    {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno, true);
      // A failure after some bytes were written returns that partial count. The caller tells it
      // from success by comparing it with `count`.
      return done > 0 ? done : -1;
    }
    done += static_cast<int>(n);
  }
  return done;
}

uint32_t FileSize(FileHandle handle)
{
  struct stat info;
  if (fstat(Descriptor(handle), &info) != 0)
  {
    SetLastErrorFromErrno(errno, false);
    return 0xFFFFFFFFu;
  }
  // Only the low 32 bits are kept: a 5 GB file (5368709120 B) reports 1073741824.
  return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size));
}

bool FileLastWriteTime(FileHandle handle, uint64_t &fileTime)
{
  // FILETIME counts 100 ns units from 1601-01-01, 11644473600 seconds before 1970-01-01.
  struct stat info;
  if (fstat(Descriptor(handle), &info) != 0)
  {
    SetLastErrorFromErrno(errno, false);
    return false;
  }
  // Example: a modification time of 0 s and 0 ns gives 11644473600 × 10000000 =
  // 116444736000000000.
  fileTime = (static_cast<uint64_t>(info.st_mtim.tv_sec) + 11644473600ull) * 10000000ull +
             static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
  return true;
}

int FileLastError()
{
  return LastError;
}

bool FileMakeWritable(const char *name)
{
  std::string path = PosixPath(name);
  struct stat info;
  // Only the owner's write bit is added; all other mode bits stay as stat read them.
  if (stat(path.c_str(), &info) != 0 || chmod(path.c_str(), info.st_mode | S_IWUSR) != 0)
  {
    SetLastErrorFromErrno(errno, true, &path);
    return false;
  }
  return true;
}

bool FileDelete(const char *name)
{
  std::string path = PosixPath(name);
  if (unlink(path.c_str()) == 0) return true;
  SetLastErrorFromErrno(errno, true, &path);
  return false;
}

bool FileAccessReadWrite(const char *name)
{
  // R_OK | W_OK is 4 | 2, the mode 6 of the Windows body.
  return access(PosixPath(name).c_str(), R_OK | W_OK) == 0;
}

bool FileAttributeTest(const char *name)
{
  struct stat info;
  if (stat(PosixPath(name).c_str(), &info) != 0) return true;
  // A name that cannot be stat'ed already returned true above. Read-only here means the owner's
  // write bit is clear.
  return S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0;
}
