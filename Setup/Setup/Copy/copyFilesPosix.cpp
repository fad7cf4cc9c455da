// The copy worker's files and folders natively: paths as UTF-8 with "\" read as "/".
#include "Setup/Setup/Copy/copyFiles.hpp"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Setup/Common/durableFile.hpp"
#include "Setup/Common/heldOpenPosix.hpp"
#include "Setup/Common/runningProgramPosix.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/Copy/copyFilesTesting.hpp"

namespace
{
// Reads every "\" as "/" so that paths written for Windows name the same file here: "a\b\c.txt"
// becomes "a/b/c.txt".
std::string LocalPath(const char *path)
{
  std::string local = path;
  for (char &c : local)
    if (c == '\\') c = '/';
  return local;
}

// Wide paths go to UTF-8 first, then through the same separator swap.
std::string LocalPath(const CStringW &path) { return LocalPath(WideToUtf8(path).Data()); }

/// WriteDestinationTo's devices, by the local path of the file they stand in for.
std::map<std::string, std::string> Devices;
// Guards Devices: tests register devices while the copy worker opens files on its own thread.
std::mutex DevicesLock;

/// The device that stands in for the file at `path`; empty when none.
std::string DeviceFor(const std::string &path)
{
  std::lock_guard<std::mutex> guard(DevicesLock);
  auto device = Devices.find(path);
  return device == Devices.end() ? std::string() : device->second;
}
} // namespace

// Keyed by the local path, so the same file spelled with "\" or "/" finds its device.
void WriteDestinationTo(const CStringW &path, const char *device)
{
  std::lock_guard<std::mutex> guard(DevicesLock);
  if (device) Devices[LocalPath(path)] = device;
  else Devices.erase(LocalPath(path));
}

DestinationFile::~DestinationFile() { Close(); }

bool DestinationFile::Open(const CStringW &path, bool administratorsOnly)
{
  // Reopening the same object first drops the descriptor it still holds.
  Close();
  _reason.Empty();
  // Never through what was planted at the temporary name.
  intptr_t file = -1;
  // CreateFreshFile returns the error number instead of setting errno; it is copied there so
  // KeepReason reads it.
  if (unsigned long error = CreateFreshFile(path, administratorsOnly ? FreshFileAccess::AdministratorsOnly : FreshFileAccess::Inherited, file))
  {
    errno = static_cast<int>(error);
    KeepReason();
    return false;
  }
  std::string device = DeviceFor(LocalPath(path));
  if (!device.empty())
  {
    // The file stays made at `path` but empty; every write goes to the device. If the device
    // cannot be opened, _file is still -1 from Close, so IsOpen stays false.
    close(static_cast<int>(file));
    file = open(device.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
    {
      KeepReason();
      return false;
    }
  }
  _file = file;
  _path = path;
  return true;
}

bool DestinationFile::Write(const void *bytes, size_t size)
{
  const char *next = static_cast<const char *>(bytes);
  while (size)
  {
    // write may take fewer bytes than asked; the loop goes on with the rest, and an interrupted
    // call is simply retried.
    ssize_t written = write(static_cast<int>(_file), next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
    {
      // A write that takes nothing without an error: the device is full.
      if (written == 0) errno = ENOSPC;
      KeepReason();
      return false;
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool DestinationFile::Flush()
{
  if (fsync(static_cast<int>(_file)) == 0) return true;
  KeepReason();
  return false;
}

bool DestinationFile::Close()
{
  // Closing a closed file succeeds, so the destructor and Open can call Close freely.
  if (_file == -1) return true;
  bool closed = close(static_cast<int>(_file)) == 0;
  // The object counts as closed even when close fails.
  _file = -1;
  if (!closed) KeepReason();
  return closed;
}

RenameResult DestinationFile::CloseAs(const CStringW &to, bool replace)
{
  std::string source = LocalPath(_path), target = LocalPath(to);
  // A rename here would replace a running program's file without complaint, so it is refused first
  // and reported as InUse with the access-denied text Windows gives.
  if (replace && ProgramRunsFrom(target.c_str()))
  {
    _reason = SystemErrorText(EACCES);
    return RenameResult::InUse;
  }
  // Without replacing: a second name that fails when taken, then the first one dropped.
  bool done = replace ? rename(source.c_str(), target.c_str()) == 0
                      : link(source.c_str(), target.c_str()) == 0 && unlink(source.c_str()) == 0;
  // link fails with EEXIST when the target name is taken, which is the Taken case.
  if (!done && !replace && errno == EEXIST) return RenameResult::Taken;
  if (!done)
  {
    KeepReason();
    return RenameResult::Failed;
  }
  // Failed here means the file already has its new name; only the close went wrong.
  return Close() ? RenameResult::Done : RenameResult::Failed;
}

void DestinationFile::KeepReason() { _reason = SystemErrorText(static_cast<unsigned long>(errno)); }

bool DeleteCopyFile(const CStringW &path)
{
  // As on Windows, a file this process holds open stays.
  std::string local = LocalPath(path);
  // Without this test unlink would remove a file this process holds open.
  return !HeldOpenHere(local.c_str()) && unlink(local.c_str()) == 0;
}

bool EnterFolder(const CStringW &path) { return chdir(LocalPath(path).c_str()) == 0; }

bool IsCurrentFolder(const CStringW &path)
{
  char current[PATH_MAX];
  // Exact, case-sensitive comparison; a current folder longer than PATH_MAX makes getcwd fail and
  // gives false.
  return getcwd(current, sizeof(current)) && LocalPath(path) == current;
}

bool FileOpensForRead(const CStringW &path)
{
  FILE *file = std::fopen(LocalPath(path).c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

int MakeFolder(const CStringW &path) { return mkdir(LocalPath(path).c_str(), 0777) == 0 ? 0 : errno; }

CStringW AbsolutePath(const CStringW &path)
{
  std::string local = LocalPath(path);
  if (local.empty()) return CStringW();
  // Relative paths are joined to the current folder without resolving "." or "..": folder "/tmp"
  // and "a\b" give "/tmp/a/b".
  if (local[0] != '/')
  {
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof(folder))) return CStringW();
    local = std::string(folder) + "/" + local;
  }
  // CopyMaxPath counts the terminator, so 259 characters is the longest path accepted.
  if (local.size() >= static_cast<size_t>(CopyMaxPath)) return CStringW();
  return Utf8ToWide(local.c_str());
}

gzFile OpenGzipSource(const char *path) { return gzopen(LocalPath(path).c_str(), "rb"); }

FILE *OpenVolumeFile(const char *path)
{
  FILE *file = std::fopen(LocalPath(path).c_str(), "rb");
  // Unbuffered, so each read goes straight into the caller's block.
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// fseeko takes off_t, so offsets beyond 2 GB reach volumes appended to a module.
bool SeekVolumeFile(FILE *file, uint64_t offset) { return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0; }
