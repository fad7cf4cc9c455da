// One meaning of "the same file" for both programs: a path's identity as Windows reads its text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

#include "Setup/WinApp/cStringW.hpp"

/// `path` resolved by its text alone, as Windows makes a full path of it before opening it, with
/// its letters folded as the file systems fold them (FoldPathCase): "/" becomes "\", runs
/// of separators one, "." components go, ".." takes the component before it away (never the
/// root: "C:\", "\", "\\server\share"), a component followed by another loses one trailing
/// dot and the last one its trailing dots and blanks. A path ending with a separator keeps
/// one. "\\?\" paths, which Windows takes as they stand, are only folded; a relative
/// path stays relative (a ".." at its start stays), and so does one after a drive ("C:..\x"
/// is above the drive's current folder, not "C:\x"). Two paths with one key name one file;
/// the converse does not hold (short 8.3 names, links).
std::wstring WindowsPathKey(const std::wstring &path);

/// `text` upper-cased as Windows' file systems compare names: the system's invariant upper
/// case on Windows (every script's letters, "ä" as "Ä"), the C library's (ASCII letters) natively.
std::wstring FoldPathCase(std::wstring text);

/// True when `a` and `b` have one WindowsPathKey.
bool SamePath(const CStringW &a, const CStringW &b);
/// Whether IsPathBelow counts the folder itself.
enum class PathBelow
{
  Strictly, ///< only what lies in the folder
  OrSame,   ///< the folder itself too
};

/// True when `path` lies below `folder` (at any depth), or is that folder when `how` is OrSame,
/// by their WindowsPathKeys: other letters, "." and ".." and trailing separators are read as
/// Windows reads them, so a path that leaves the folder by ".." is not below it. False for an
/// empty `folder`. The one test of "inside that folder" for both programs.
bool IsPathBelow(const CStringW &path, const CStringW &folder, PathBelow how);

/// The WindowsPathKey of `folder` ending with a separator (IsKeyBelow's `folderPrefix`). Empty
/// for an empty `folder`.
std::wstring FolderKeyPrefix(const CStringW &folder);

/// IsPathBelow for a path's WindowsPathKey `key` and its folder's FolderKeyPrefix, for callers
/// that test many keys against one folder. False for an empty prefix.
bool IsKeyBelow(const std::wstring &key, const std::wstring &folderPrefix, PathBelow how);

/// A path as the program spelled it, compared and hashed by its WindowsPathKey: a set of them
/// (PathSet) holds each file once, under the spelling it was first added with.
struct PathIdentity
{
  std::wstring spelling; ///< the path as given
  std::wstring key;      ///< its WindowsPathKey

  /// Not explicit: a PathSet takes and looks up paths as they are spelled.
  PathIdentity(const std::wstring &path) : spelling(path), key(WindowsPathKey(path)) {}
  bool operator==(const PathIdentity &other) const { return key == other.key; }
};

namespace std
{
template <> struct hash<PathIdentity>
{
  size_t operator()(const PathIdentity &path) const noexcept { return hash<wstring>()(path.key); }
};
} // namespace std

/// Files, each once however it is spelled.
using PathSet = std::unordered_set<PathIdentity>;
