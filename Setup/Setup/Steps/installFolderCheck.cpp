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
/// Names Windows keeps for devices, in a folder name of their own or before its first dot.
const wchar_t *const DeviceNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"COM1", L"COM2",
  L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6",
  L"LPT7", L"LPT8", L"LPT9"};
/// The longest path the copy makes, in chars (its limit less the terminator).
constexpr int LongestPath = CopyMaxPath - 1;
/// What a log written again adds to its name for a moment (WriteUninstallLogs).
constexpr int NewLogSuffixChars = 4;

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsDeviceName(const std::wstring &name)
{
  std::wstring base = name.substr(0, name.find(L'.'));
  for (const wchar_t *device : DeviceNames)
    if (base.size() == std::wcslen(device) &&
        std::equal(base.begin(), base.end(), device, [](wchar_t a, wchar_t b) { return std::towupper(static_cast<wint_t>(a)) == static_cast<wint_t>(b); }))
      return true;
  return false;
}

/// The length of a path below the install folder, joined to it with one separator.
int JoinedLength(const CStringW &below) { return below.GetLength() + (IsPathSeparator(below.GetAt(0)) ? 0 : 1); }
} // namespace

FolderCheck CheckFolderText(const CStringW &folder, int longestBelow)
{
  std::wstring text = folder.Str();
  if (text.empty()) return {FolderRefusal::Empty, CStringW()};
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
    if (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
      return {FolderRefusal::TrailingBlank, name.c_str()};
    if (IsDeviceName(name)) return {FolderRefusal::ReservedName, name.c_str()};
    start = stop + 1;
  }
  int allowed = std::max(0, LongestPath - longestBelow);
  if (static_cast<int>(end) > allowed) return {FolderRefusal::TooLong, std::to_wstring(allowed).c_str()};
  return {};
}

int LongestPathBelowInstallFolder(CSetupObject &setup)
{
  int longest = 0;
  for (int i = 0; i < setup._logs.GetSize(); ++i)
    longest = std::max(longest, JoinedLength(setup._logs[i]->_fileName) + NewLogSuffixChars);
  for (int i = 0; i < setup._fileItems.GetSize(); ++i)
  {
    const CSetupFileItem &item = *setup._fileItems[i];
    if (!item._baseFolder.IsEmpty()) continue;
    if (!item._isFolder)
    {
      longest = std::max(longest, JoinedLength(item._destination));
      continue;
    }
    longest = std::max(longest, JoinedLength(item._destination));
    setup.LoadFileList();
    RString source = WideToAnsi(item._source);
    for (const FileListEntry &entry : setup._fileList)
    {
      const char *rest = nullptr;
      if (NameInFolder(entry.name, source, rest))
        longest = std::max(longest, JoinedLength(item._destination + StripCompressionSuffix(AnsiToWide(rest))));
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
  case FolderRefusal::NotAbsolute: return L"SETUP_STR_FOLDER_NOT_ABSOLUTE";
  case FolderRefusal::BadChar: return L"SETUP_STR_FOLDER_BAD_CHAR";
  case FolderRefusal::TrailingBlank: return L"SETUP_STR_FOLDER_TRAILING";
  case FolderRefusal::ReservedName: return L"SETUP_STR_FOLDER_RESERVED";
  case FolderRefusal::TooLong: return L"SETUP_STR_FOLDER_TOO_LONG";
  case FolderRefusal::NoDrive: return L"SETUP_STR_FOLDER_NO_DRIVE";
  }
  return nullptr;
}
