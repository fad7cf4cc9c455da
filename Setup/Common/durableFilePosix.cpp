// Durable files natively: fsync, rename, and the folder synced after a rename. Paths are the
// wide paths in UTF-8 with "\" as "/", as the native test platforms use them.
#include "Setup/Common/durableFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Setup/Common/textConvert.hpp"

namespace
{
std::string LocalPath(const wchar_t *path)
{
  std::string local = WideToUtf8(path).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return local;
}

/// Writes all `size` bytes at `data` to `fd`; 0 or errno.
int WriteAll(int fd, const void *data, size_t size)
{
  for (const char *p = static_cast<const char *>(data), *end = p + size; p < end;)
  {
    ssize_t written = write(fd, p, static_cast<size_t>(end - p));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    p += written;
  }
  return 0;
}

/// Syncs the folder that holds `path`, so that a rename into it is on the disc.
int SyncFolderOf(const std::string &path)
{
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return error;
}
} // namespace

unsigned long CreateFreshFile(const wchar_t *path, FreshFileAccess access, intptr_t &handle)
{
  std::string local = LocalPath(path);
  struct stat held;
  if (lstat(local.c_str(), &held) == 0)
  {
    // No run leaves a folder there: it is a user's, and stays.
    if (S_ISDIR(held.st_mode)) return EEXIST;
    // The name itself: a link's target and a file's other names stay.
    if (unlink(local.c_str()) != 0 && errno != ENOENT) return static_cast<unsigned long>(errno);
  }
  // O_EXCL fails where any name is; O_NOFOLLOW says the same of a link planted since.
  mode_t mode = access == FreshFileAccess::AdministratorsOnly ? 0644 : 0666;
  int fd = open(local.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return static_cast<unsigned long>(errno);
  handle = fd;
  return 0;
}

unsigned long WriteFreshFile(const wchar_t *path, const void *data, size_t size, FreshFileAccess access, bool flush)
{
  intptr_t handle = 0;
  if (unsigned long error = CreateFreshFile(path, access, handle)) return error;
  int fd = static_cast<int>(handle);
  int error = WriteAll(fd, data, size);
  if (!error && flush && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (error) unlink(LocalPath(path).c_str());
  return static_cast<unsigned long>(error);
}

unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size, FreshFileAccess access)
{
  std::wstring fresh = ReplacementPath(path);
  if (unsigned long error = WriteFreshFile(fresh.c_str(), data, size, access, true)) return error;
  std::string from = LocalPath(fresh.c_str()), target = LocalPath(path);
  // A rename replaces a link at the name itself.
  if (std::rename(from.c_str(), target.c_str()) != 0)
  {
    int error = errno;
    unlink(from.c_str());
    return static_cast<unsigned long>(error);
  }
  return static_cast<unsigned long>(SyncFolderOf(target));
}

unsigned long CAppendedFile::Open(const wchar_t *path)
{
  Close();
  int fd = open(LocalPath(path).c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return static_cast<unsigned long>(errno);
  struct stat held;
  int error = fstat(fd, &held) != 0 ? errno : held.st_nlink != 1 ? EMLINK : 0;
  if (error)
  {
    close(fd);
    return static_cast<unsigned long>(error);
  }
  _handle = fd;
  return 0;
}

unsigned long CAppendedFile::Append(const void *data, size_t size, bool durable)
{
  if (!IsOpen()) return EBADF;
  int fd = static_cast<int>(_handle);
  int error = WriteAll(fd, data, size);
  if (!error && durable && fsync(fd) != 0) error = errno;
  return static_cast<unsigned long>(error);
}

void CAppendedFile::Close()
{
  if (!IsOpen()) return;
  close(static_cast<int>(_handle));
  _handle = Closed;
}
