// Natively only: the stub of a program running from a file, known by the file's device and
// inode, so that every name of the file, and the file renamed, run too.
#include "Setup/Common/runningProgramPosix.hpp"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <utility>

#include "Setup/Common/fileHolder.hpp"
#include "Setup/Common/replacedFileTesting.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
struct RunningPrograms
{
  std::mutex lock;
  std::set<std::pair<dev_t, ino_t>> files;
  std::wstring name;
};

RunningPrograms &Running()
{
  static RunningPrograms running;
  return running;
}

std::string LocalPath(const wchar_t *path)
{
  std::string local = WideToUtf8(path).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  return local;
}
} // namespace

bool ProgramRunsFrom(const char *path)
{
  struct stat file;
  if (stat(path, &file) != 0) return false;
  RunningPrograms &running = Running();
  std::lock_guard<std::mutex> guard(running.lock);
  return running.files.count({file.st_dev, file.st_ino}) != 0;
}

void RunProgramFrom(const wchar_t *path, const wchar_t *name)
{
  struct stat file;
  if (stat(LocalPath(path).c_str(), &file) != 0) return;
  RunningPrograms &running = Running();
  std::lock_guard<std::mutex> guard(running.lock);
  running.files.insert({file.st_dev, file.st_ino});
  running.name = name;
}

void EndPrograms()
{
  RunningPrograms &running = Running();
  std::lock_guard<std::mutex> guard(running.lock);
  running.files.clear();
  running.name.clear();
}

std::wstring ProgramHoldingFile(const wchar_t *path)
{
  if (!ProgramRunsFrom(LocalPath(path).c_str())) return std::wstring();
  RunningPrograms &running = Running();
  std::lock_guard<std::mutex> guard(running.lock);
  return running.name;
}
