// FileFind: folder listing through the C runtime's file search, wildcard matching, and the
// few other C-runtime calls on Windows paths that the bank code needs.
#pragma once

#include <cstdio>

#include "Es/Strings/rString.hpp"

/// Whether `name` matches `pattern`: '?' matches any one char, '*' any run (also none), other
/// chars themselves with 'A' to 'Z' compared ignoring case; both must end together.
bool MatchWildcard(const char *name, const char *pattern);

/// One listing of a folder. Names are Windows paths in UTF-8 ('\' between folders; natively '/'
/// works as well); the listing includes "." and "..". The search closes when the object goes.
class FileFind
{
public:
  FileFind();
  ~FileFind();
  FileFind(const FileFind &) = delete;
  FileFind &operator=(const FileFind &) = delete;

  /// Lists `folder` + "*" (a folder text ends with its separator; empty means the current
  /// folder), inside the profiler scope "fiStr". True when a record was found.
  bool Start(const RString &folder);
  /// Lists the names that match `pattern`, a path whose last part may hold '*' and '?'
  /// ("*.*" matches every name, as on Windows). True when a record was found.
  bool StartPattern(const char *pattern);
  /// Moves to the next record, inside the profiler scope "fiNxt"; false when there is none.
  bool Next();
  /// True while a record is current.
  bool IsValid() const { return _valid; }
  /// Name of the current record (empty when there is none).
  const char *GetName() const { return _valid ? _name.Data() : ""; }
  /// Whether the current record is a folder.
  bool IsFolder() const { return _valid && _folder; }
  /// Ends the search.
  void Close();

private:
  struct Search;

  /// The system's first and next record: fill _name and _folder, false when none is left.
  bool OsStart(const char *pattern);
  bool OsNext();
  void OsClose();

  Search *_search; ///< the system's search, null when closed
  RString _name;   ///< name of the current record
  bool _folder;    ///< the current record is a folder
  bool _valid;     ///< a record is current
};

/// Creates one folder (the C runtime's mkdir) named in UTF-8; true when it was made or already exists.
bool CreateFolder(const char *path);
/// Opens a file with the C runtime's fopen under a Windows path in UTF-8; null on failure.
FILE *OpenCFile(const char *path, const char *mode);
