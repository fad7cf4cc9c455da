// Wildcard matching and the timed, portable half of FileFind.
#include "El/QStream/fileFind.hpp"

#include "Es/Containers/hashMap.hpp"
#include "Es/Profiler/profiler.hpp"

namespace
{
const ProfilerCounterHandle &FindStartCounter()
{
  static ProfilerCounterHandle counter(TimingProfiler, "fiStr", "file");
  return counter;
}

const ProfilerCounterHandle &FindNextCounter()
{
  static ProfilerCounterHandle counter(TimingProfiler, "fiNxt", "file");
  return counter;
}
} // namespace

bool MatchWildcard(const char *name, const char *pattern)
{
  for (;; ++name, ++pattern)
  {
    if (*pattern == '*')
    {
      while (*pattern == '*') ++pattern;
      if (!*pattern) return true;
      for (; *name; ++name)
        if (MatchWildcard(name, pattern)) return true;
      return false;
    }
    if (!*name || !*pattern) return !*name && !*pattern;
    if (*pattern != '?' && AsciiToLower(*pattern) != AsciiToLower(*name)) return false;
  }
}

FileFind::FileFind() : _search(nullptr), _folder(false), _valid(false)
{
}

FileFind::~FileFind()
{
  Close();
}

bool FileFind::Start(const RString &folder)
{
  ProfilerScope scope(FindStartCounter(), FindStartCounter().IsEnabled());
  return StartPattern((folder + "*").Data());
}

bool FileFind::StartPattern(const char *pattern)
{
  Close();
  _valid = OsStart(pattern);
  return _valid;
}

bool FileFind::Next()
{
  ProfilerScope scope(FindNextCounter(), FindNextCounter().IsEnabled());
  _valid = _search && OsNext();
  return _valid;
}

void FileFind::Close()
{
  if (_search) OsClose();
  _search = nullptr;
  _valid = false;
  _name = RString();
}
