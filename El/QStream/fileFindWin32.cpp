// Windows body of FileFind and the folder and file calls: the C runtime's _findfirst family.
#include "El/QStream/fileFind.hpp"

#include <direct.h>
#include <errno.h>
#include <io.h>

struct FileFind::Search
{
  intptr_t handle;        ///< from _findfirst
  struct _finddata_t data; ///< the current record
};

namespace
{
void TakeRecord(const struct _finddata_t &data, RString &name, bool &folder)
{
  name = RString(data.name);
  folder = (data.attrib & _A_SUBDIR) != 0;
}
} // namespace

bool FileFind::OsStart(const char *pattern)
{
  Search *search = new Search;
  search->handle = _findfirst(pattern, &search->data);
  if (search->handle == -1)
  {
    delete search;
    return false;
  }
  _search = search;
  TakeRecord(search->data, _name, _folder);
  return true;
}

bool FileFind::OsNext()
{
  if (_findnext(_search->handle, &_search->data) != 0) return false;
  TakeRecord(_search->data, _name, _folder);
  return true;
}

void FileFind::OsClose()
{
  _findclose(_search->handle);
  delete _search;
}

bool CreateFolder(const char *path)
{
  return _mkdir(path) == 0 || errno == EEXIST;
}

FILE *OpenCFile(const char *path, const char *mode)
{
  return fopen(path, mode);
}
