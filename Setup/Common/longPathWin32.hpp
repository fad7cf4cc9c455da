// The form of a path that Windows' wide calls take past MAX_PATH (Windows builds only).
#pragma once

#include <string>

/// `path` as the wide calls take it: as it stands while it fits MAX_PATH with room for a name
/// below it, else made full ("." and ".." resolved) in the "\\?\" (or "\\?\UNC\") form that
/// lifts the limit. A companion name a few chars longer than its installed file's thus works.
std::wstring LongPathForm(const wchar_t *path);
