// Wildcard matching and the timed, portable half of FileFind.
#include "El/QStream/fileFind.hpp"

#include "Es/Profiler/profiler.hpp"
#include "Es/Strings/asciiNoCase.hpp"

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
  // Greedy: a mismatch after a '*' only lets that last '*' take one more char. An earlier '*'
  // never needs to take more, since whatever the later one could match it can match too, so
  // the work stays at most the name times the pattern, without recursion.
  const char *afterStar = nullptr; // the pattern after the last '*' met
  const char *starTakes = nullptr; // where the name continues once that '*' took its run
  while (*name)
  {
    if (*pattern == '*')
    {
      afterStar = ++pattern;
      starTakes = name;
    }
    else if (*pattern && (*pattern == '?' || AsciiToLower(*pattern) == AsciiToLower(*name)))
    {
      ++pattern;
      ++name;
    }
    else if (afterStar)
    {
      pattern = afterStar;
      name = ++starTakes;
    }
    else
      return false;
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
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
