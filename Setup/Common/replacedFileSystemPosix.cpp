// The system calls under replacedFile.hpp, natively: paths as UTF-8 with "\" read as "/".
#include "Setup/Common/replacedFileSystem.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

#include "Setup/Common/replacedFileTesting.hpp"
#include "Setup/Common/runningProgramPosix.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
// Set by RefuseSecondNames, this makes AddSecondName answer Unsupported as a one-name volume
// would, so tests reach the copy path.
bool GRefuseSecondNames = false; ///< see RefuseSecondNames
// Guards GAtRestart, which DeleteAtRestart fills and TakeFilesDeletedAtRestart empties.
std::mutex GAtRestartLock;
std::vector<std::wstring> GAtRestart; ///< see TakeFilesDeletedAtRestart

// Converts to UTF-8 and turns each backslash into a slash, so "dir\a.exe" opens as "dir/a.exe".
std::string LocalPath(const wchar_t *path)
{
  std::string local = WideToUtf8(path).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return local;
}

std::wstring ErrorText(int error) { return SystemErrorText(static_cast<unsigned long>(error)).Str(); }

/// Writes all `size` bytes of `bytes` to `file`; false when it took fewer.
bool WriteAll(int file, const char *bytes, ssize_t size)
{
  // A short write moves on by the bytes written, and a write interrupted by a signal is retried. A
  // write of zero bytes sets ENOSPC, so the caller's reason names a full disc.
  while (size > 0)
  {
    ssize_t written = write(file, bytes, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
    {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}
} // namespace

void RefuseSecondNames(bool refuse) { GRefuseSecondNames = refuse; }

// Nothing holds a file against renames here.
bool OpensForReplacing(const wchar_t *, std::wstring &) { return true; }

SecondNameResult AddSecondName(const wchar_t *from, const wchar_t *to, std::wstring &reason)
{
  if (GRefuseSecondNames) return SecondNameResult::Unsupported;
  // link fails with EEXIST when the second name is already taken; the caller then checks it with
  // SameFile.
  if (link(LocalPath(from).c_str(), LocalPath(to).c_str()) == 0) return SecondNameResult::Done;
  // Linux answers EPERM for a folder, where Windows says that access is denied.
  int error = errno == EPERM && !IsFile(from) ? EISDIR : errno;
  reason = ErrorText(error);
  if (error == EEXIST) return SecondNameResult::Taken;
  return SecondNameResult::Failed;
}

bool CopyWholeFile(const wchar_t *from, const wchar_t *to, std::wstring &reason)
{
  int source = open(LocalPath(from).c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0)
  {
    reason = ErrorText(errno);
    return false;
  }
  // O_TRUNC drops whatever a file at `to` held, and the umask narrows 0666.
  int target = open(LocalPath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool done = target >= 0;
  char block[65536];
  while (done)
  {
    ssize_t read = ::read(source, block, sizeof(block));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0)
    {
      // Only a read that reached the end flushes the target. A read error leaves done false with
      // errno still set by the read.
      done = read == 0 && fsync(target) == 0;
      break;
    }
    done = WriteAll(target, block, read);
  }
  // The reason takes errno from whichever call failed, and a target that did not open is reported
  // the same way.
  if (!done) reason = ErrorText(errno);
  // A close that fails after a good copy still fails the copy.
  if (target >= 0 && close(target) != 0 && done)
  {
    reason = ErrorText(errno);
    done = false;
  }
  close(source);
  // A partial target is removed, so no half copy is left at `to`.
  if (!done && target >= 0) unlink(LocalPath(to).c_str());
  return done;
}

bool RenameReplacing(const wchar_t *from, const wchar_t *to)
{
  std::string target = LocalPath(to);
  // Refuses, as the Windows body would, to replace a file that a program runs from. Otherwise
  // rename replaces any file at `to` in one step.
  if (ProgramRunsFrom(target.c_str())) return false;
  return rename(LocalPath(from).c_str(), target.c_str()) == 0;
}

bool DeleteName(const wchar_t *path)
{
  std::string local = LocalPath(path);
  // A running program's file stays, as on Windows.
  return !ProgramRunsFrom(local.c_str()) && unlink(local.c_str()) == 0;
}

bool IsFile(const wchar_t *path)
{
  struct stat info;
  // lstat does not follow a symbolic link, so a link counts as a file even when it points to a
  // folder.
  return lstat(LocalPath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool SameFile(const wchar_t *a, const wchar_t *b)
{
  struct stat first, second;
  // stat follows links, and the two names are one file when both device and inode match.
  return stat(LocalPath(a).c_str(), &first) == 0 && stat(LocalPath(b).c_str(), &second) == 0 &&
    first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

unsigned long ReadAttributes(const wchar_t *path)
{
  struct stat info;
  if (stat(LocalPath(path).c_str(), &info) != 0) return UnknownAttributes;
  // Keeps the permission, set-id and sticky bits and drops the file type, so a mode of 0100644
  // gives 0644.
  return static_cast<unsigned long>(info.st_mode & 07777);
}

void WriteAttributes(const wchar_t *path, unsigned long attributes)
{
  // The result of chmod is ignored.
  if (attributes != UnknownAttributes) chmod(LocalPath(path).c_str(), static_cast<mode_t>(attributes));
}

// A native system keeps no list of files to delete when it starts: the stub keeps one for the
// tests, as Windows would.
bool DeleteAtRestart(const wchar_t *path)
{
  std::lock_guard<std::mutex> guard(GAtRestartLock);
  GAtRestart.push_back(path);
  return true;
}

// Hands over the list and leaves it empty, so each path is reported only once.
std::vector<std::wstring> TakeFilesDeletedAtRestart()
{
  std::lock_guard<std::mutex> guard(GAtRestartLock);
  return std::exchange(GAtRestart, {});
}

void EndProcessNow()
{
  // SIGKILL cannot be caught, so the process ends as if it were killed. _Exit runs only if raise
  // returns, and it exits with the status a shell shows for that signal.
  std::raise(SIGKILL);
  std::_Exit(137);
}
