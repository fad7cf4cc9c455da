// POSIX body of FileFind and the folder and file calls: Windows paths over opendir, mkdir, fopen.
#include "El/QStream/fileFind.hpp"

#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

struct FileFind::Search
{
  DIR *folder;         ///< the open folder
  std::string path;    ///< the folder with its '/' (empty for the current folder)
  std::string pattern; ///< what names must match
};

namespace
{
std::string PosixPath(const char *name)
{
  std::string path(name);
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}
} // namespace

bool FileFind::OsStart(const char *pattern)
{
  std::string path = PosixPath(pattern);
  std::string::size_type slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string names = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  _search = new Search{dir, folder, names == "*.*" ? "*" : names};
  if (OsNext()) return true;
  OsClose();
  _search = nullptr;
  return false;
}

bool FileFind::OsNext()
{
  while (struct dirent *entry = readdir(_search->folder))
  {
    if (!MatchWildcard(entry->d_name, _search->pattern.c_str())) continue;
    struct stat info;
    std::string full = _search->path + entry->d_name;
    _folder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    _name = RString(entry->d_name);
    return true;
  }
  return false;
}

void FileFind::OsClose()
{
  closedir(_search->folder);
  delete _search;
}

bool CreateFolder(const char *path)
{
  return mkdir(PosixPath(path).c_str(), 0777) == 0 || errno == EEXIST;
}

FILE *OpenCFile(const char *path, const char *mode)
{
  return fopen(PosixPath(path).c_str(), mode);
}
