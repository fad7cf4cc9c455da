// The companions of an installed file: the setup program writes each file under a temporary
// name beside it and puts it in place by rename, and keeps the file it replaces aside under a
// second name until the installation has succeeded. A run killed in between leaves them;
// DeleteFileIfExists, which undoes the file's log line, takes them away with it.
#pragma once

#include <string>

/// Suffix of the temporary file a copy writes before it takes the installed file's name.
constexpr wchar_t CopyTempSuffix[] = L".gs~n";
/// Suffix of the file that an installation replaced, kept until it has succeeded.
constexpr wchar_t KeptAsideSuffix[] = L".gs~o";
// Both are longer than their file's name: the Windows calls take them in the long form where
// they pass MAX_PATH (longPathWin32.hpp), so that the file's own path alone has the limit.

/// The temporary file of `path`'s copy.
std::wstring CopyTempPath(const wchar_t *path);
/// The file that `path` replaced, kept aside.
std::wstring KeptAsidePath(const wchar_t *path);
