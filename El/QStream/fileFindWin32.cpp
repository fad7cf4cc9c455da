// Windows body of FileFind and the folder and file calls: the C runtime's wide _wfindfirst
// family. Names travel in UTF-8 and reach the system as UTF-16.
#include "El/QStream/fileFind.hpp"

#include <direct.h>
#include <errno.h>
#include <io.h>

#include "Es/Strings/codePage.hpp"

struct FileFind::Search
{
  intptr_t handle;          ///< from _wfindfirst
  struct _wfinddata_t data; ///< the current record
};

namespace
{
void TakeRecord(const struct _wfinddata_t &data, RString &name, bool &folder)
{
  name = RString(data.name, CodePageUtf8);
  folder = (data.attrib & _A_SUBDIR) != 0;
}
} // namespace

bool FileFind::OsStart(const char *pattern)
{
  Search *search = new Search;
  search->handle = _wfindfirst(Utf8ToWide(pattern).c_str(), &search->data);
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
  if (_wfindnext(_search->handle, &_search->data) != 0) return false;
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
  return _wmkdir(Utf8ToWide(path).c_str()) == 0 || errno == EEXIST;
}

FILE *OpenCFile(const char *path, const char *mode)
{
  return _wfopen(Utf8ToWide(path).c_str(), Utf8ToWide(mode).c_str());
}
