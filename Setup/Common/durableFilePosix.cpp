// Durable files natively: fsync, rename, and the folder synced after a rename. Paths are the
// wide paths in UTF-8 with "\" as "/", as the native test platforms use them.
#include "Setup/Common/durableFile.hpp"

#include <fcntl.h>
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

unsigned long ReplaceFileDurably(const wchar_t *path, const void *data, size_t size,
  const std::function<void(const wchar_t *fresh)> &beforeMove)
{
  std::string target = LocalPath(path), fresh = LocalPath(ReplacementPath(path).c_str());
  int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return static_cast<unsigned long>(errno);
  int error = WriteAll(fd, data, size);
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && beforeMove) beforeMove(ReplacementPath(path).c_str());
  if (!error && std::rename(fresh.c_str(), target.c_str()) != 0) error = errno;
  if (!error) error = SyncFolderOf(target);
  else std::remove(fresh.c_str());
  return static_cast<unsigned long>(error);
}

unsigned long CAppendedFile::Open(const wchar_t *path)
{
  Close();
  int fd = open(LocalPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return static_cast<unsigned long>(errno);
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
