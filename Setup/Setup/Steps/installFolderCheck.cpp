// The checks of the install folder the player types.
#include "Setup/Setup/Steps/installFolderCheck.hpp"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>

#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Setup/Copy/copyFiles.hpp"
#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// Chars Windows refuses in a file or folder name (besides the separators and control chars).
const wchar_t RefusedChars[] = L"<>:\"|?*";
/// Names Windows keeps for devices, whatever follows them (an extension, blanks before it).
const wchar_t *const DeviceNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
/// Ports Windows keeps: COM or LPT and one of these digits (superscripts ¹ ² ³ included).
const wchar_t PortDigits[] = L"0123456789\u00b9\u00b2\u00b3";
/// The longest path the copy makes, in chars (its limit less the terminator).
constexpr int LongestPath = CopyMaxPath - 1;
/// The longest folder path Windows makes, in chars.
constexpr int LongestFolder = CopyMaxFolderPath - 1;
/// What a log written again adds to its name for a moment (WriteUninstallLogs).
constexpr int NewLogSuffixChars = 4;

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool EqualsNoCase(const std::wstring &text, const wchar_t *upper)
{
  return text.size() == std::wcslen(upper) && std::equal(text.begin(), text.end(), upper, [](wchar_t a, wchar_t b) {
    return std::towupper(static_cast<wint_t>(a)) == static_cast<wint_t>(b);
  });
}

/// Windows takes the name before its first dot, blanks at its end dropped, for the device.
bool IsDeviceName(const std::wstring &name)
{
  std::wstring base = name.substr(0, name.find(L'.'));
  base.erase(base.find_last_not_of(L' ') + 1);
  for (const wchar_t *device : DeviceNames)
    if (EqualsNoCase(base, device)) return true;
  return base.size() == 4 && (EqualsNoCase(base.substr(0, 3), L"COM") || EqualsNoCase(base.substr(0, 3), L"LPT")) &&
         std::wcschr(PortDigits, base[3]);
}

/// `\\?\` or `\\.\` (either separator): the system's device space, not a drive's folder.
bool IsDevicePath(const std::wstring &text)
{
  return text.size() >= 4 && IsPathSeparator(text[0]) && IsPathSeparator(text[1]) &&
         (text[2] == L'?' || text[2] == L'.') && IsPathSeparator(text[3]);
}

/// A network path in the device space: `\\?\UNC\server\share`.
bool IsDeviceUncPath(const std::wstring &text)
{
  return IsDevicePath(text) && text.size() >= 8 && EqualsNoCase(text.substr(4, 3), L"UNC") && IsPathSeparator(text[7]);
}

/// The length of a path below the install folder, joined to it with one separator.
int JoinedLength(const CStringW &below) { return below.GetLength() + (IsPathSeparator(below.GetAt(0)) ? 0 : 1); }

/// The length of the folder that holds a path below the install folder, joined to it as above
/// (0: the install folder itself).
int JoinedFolderLength(const CStringW &below)
{
  int at = below.GetLength() - 1;
  while (at >= 0 && !IsPathSeparator(below.GetAt(at))) --at;
  if (at <= 0) return 0;
  return at + (IsPathSeparator(below.GetAt(0)) ? 0 : 1);
}

/// Takes a file path below the install folder (without the suffix it has for a moment) into
/// `longest`, with `suffix` chars more for the file.
void TakePath(PathsBelow &longest, const CStringW &below, int suffix)
{
  longest.file = std::max(longest.file, JoinedLength(below) + suffix);
  longest.folder = std::max(longest.folder, JoinedFolderLength(below));
}
} // namespace

FolderCheck CheckFolderText(const CStringW &folder, const PathsBelow &below)
{
  std::wstring text = folder.Str();
  if (text.empty()) return {FolderRefusal::Empty, CStringW()};
  if (IsDevicePath(text) && !IsDeviceUncPath(text)) return {FolderRefusal::DevicePath, folder};
  if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) return {FolderRefusal::Network, folder};
  if (text.size() < 3 || !IsDriveLetter(text[0]) || text[1] != L':' || !IsPathSeparator(text[2]))
    return {FolderRefusal::NotAbsolute, folder};
  for (size_t i = 3; i < text.size(); ++i)
    if (text[i] < L' ' || std::wcschr(RefusedChars, text[i]))
      return {FolderRefusal::BadChar, CStringW(text[i] < L' ' ? L'?' : text[i], 1)};
  // The folder names below the drive; a doubled separator makes no name.
  size_t end = text.size();
  while (end > 3 && IsPathSeparator(text[end - 1])) --end;
  for (size_t start = 3; start < end;)
  {
    size_t stop = start;
    while (stop < end && !IsPathSeparator(text[stop])) ++stop;
    std::wstring name = text.substr(start, stop - start);
    if (name == L"." || name == L"..") return {FolderRefusal::DotName, name.c_str()};
    if (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
      return {FolderRefusal::TrailingBlank, name.c_str()};
    if (IsDeviceName(name)) return {FolderRefusal::ReservedName, name.c_str()};
    start = stop + 1;
  }
  int allowed = std::max(0, std::min(LongestPath - below.file, LongestFolder - below.folder));
  if (static_cast<int>(end) > allowed) return {FolderRefusal::TooLong, std::to_wstring(allowed).c_str()};
  return {};
}

PathsBelow LongestPathsBelowInstallFolder(CSetupObject &setup)
{
  PathsBelow longest;
  for (int i = 0; i < setup._logs.GetSize(); ++i) TakePath(longest, setup._logs[i]->_fileName, NewLogSuffixChars);
  for (int i = 0; i < setup._fileItems.GetSize(); ++i)
  {
    const CSetupFileItem &item = *setup._fileItems[i];
    if (!item._baseFolder.IsEmpty()) continue;
    if (!item._isFolder)
    {
      TakePath(longest, item._destination, 0);
      continue;
    }
    // Its own folder counts also where the file list does not name its files (a disc's folder).
    longest.file = std::max(longest.file, JoinedLength(item._destination));
    longest.folder = std::max(longest.folder, JoinedLength(item._destination));
    setup.LoadFileList();
    RString source = WideToAnsi(item._source);
    for (const FileListEntry &entry : setup._fileList)
    {
      const char *rest = nullptr;
      if (NameInFolder(entry.name, source, rest))
        TakePath(longest, item._destination + StripCompressionSuffix(AnsiToWide(rest)), 0);
    }
  }
  return longest;
}

const wchar_t *FolderRefusalKey(FolderRefusal refusal)
{
  switch (refusal)
  {
  case FolderRefusal::None: return nullptr;
  case FolderRefusal::Empty: return L"SETUP_STR_PLEASE_SELECT_DIRECTORY";
  case FolderRefusal::Network: return L"SETUP_STR_FOLDER_NETWORK";
  case FolderRefusal::DevicePath: return L"SETUP_STR_FOLDER_DEVICE_PATH";
  case FolderRefusal::NotAbsolute: return L"SETUP_STR_FOLDER_NOT_ABSOLUTE";
  case FolderRefusal::BadChar: return L"SETUP_STR_FOLDER_BAD_CHAR";
  case FolderRefusal::DotName: return L"SETUP_STR_FOLDER_DOTS";
  case FolderRefusal::TrailingBlank: return L"SETUP_STR_FOLDER_TRAILING";
  case FolderRefusal::ReservedName: return L"SETUP_STR_FOLDER_RESERVED";
  case FolderRefusal::TooLong: return L"SETUP_STR_FOLDER_TOO_LONG";
  case FolderRefusal::NoDrive: return L"SETUP_STR_FOLDER_NO_DRIVE";
  }
  return nullptr;
}
