// WindowsPathKey: one key for every spelling of a path that Windows opens as the same file.
#pragma once

#include <string>

/// `path` resolved by its text alone, as Windows makes a full path of it before opening it, with
/// its letters upper-cased (towupper, as the file systems compare names): "/" becomes "\", runs
/// of separators one, "." components go, ".." takes the component before it away (never the
/// root: "C:\", "\", "\\server\share"), a component followed by another loses one trailing
/// dot and the last one its trailing dots and blanks. A path ending with a separator keeps
/// one. "\\?\" paths, which Windows takes as they stand, are only upper-cased; a relative
/// path stays relative (a ".." at its start stays), and so does one after a drive ("C:..\x"
/// is above the drive's current folder, not "C:\x"). Two paths with one key name one file;
/// the converse does not hold (short 8.3 names, links).
std::wstring WindowsPathKey(const std::wstring &path);
