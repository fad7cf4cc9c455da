// The companions of an installed file: the setup program writes each file under a temporary
// name beside it and puts it in place by rename, and keeps the file it replaces aside under a
// second name until the installation has succeeded. A run killed in between leaves them;
// DeleteFileIfExists, which undoes the file's log line, takes them away with it.
#pragma once

#include <string>
#include <vector>

/// Suffix of the temporary file a copy writes before it takes the installed file's name.
constexpr wchar_t CopyTempSuffix[] = L".gs~n";
/// Suffix of the file that an installation replaced, kept until it has succeeded.
constexpr wchar_t KeptAsideSuffix[] = L".gs~o";
/// Suffix of a kept file that a rollback could not put back: the next run puts it back first.
constexpr wchar_t PutBackSuffix[] = L".gs~b";
/// The kept names a file may have: KeptAsideSuffix, then the same with 1, 2... A name held by
/// another program (deleted at the next restart) makes way for the next one, and a running
/// program's file renamed aside takes one too.
constexpr int KeptNameCount = 3;
// All are longer than their file's name: the Windows calls take them in the long form where
// they pass MAX_PATH (longPathWin32.hpp), so that the file's own path alone has the limit.

/// The temporary file of `path`'s copy.
std::wstring CopyTempPath(const wchar_t *path);
/// The kept name number `index` (below KeptNameCount) of the file that `path` replaced.
std::wstring KeptAsidePath(const wchar_t *path, int index = 0);
/// The kept file of `path` that is to go back to its name.
std::wstring PutBackPath(const wchar_t *path);
/// Every companion name of `path`.
std::vector<std::wstring> CompanionPaths(const wchar_t *path);
