// The user's data folders: the P-line record, the profile configuration and the folder look-ups.
#include "Setup/UnInstall/gameDirs.hpp"

#include <cstring>
#include <string>

#include "El/ParamFile/paramFile.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/removalActions.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// The P-line sub-kinds.
constexpr wchar_t SubKindLocalDir = L'A';
constexpr wchar_t SubKindEntry = L'E';
constexpr wchar_t SubKindConfigDir = L'M';
constexpr wchar_t SubKindConfigFile = L'P';
/// Where the text of a P payload starts (after the sub-kind and its ":").
constexpr int PayloadTextPosition = 2;

/// Blanks trimmed from both ends of a folder name.
const char Blanks[] = " \t\r\n\v\f";
/// Chars no file or folder name may hold; ":" also names drives and streams.
const char ForbiddenChars[] = ":*?\"<>|";


/// True when the component [begin, end) is made of dots and blanks only; Windows drops
/// trailing dots and blanks, so such a component means this folder or a parent.
bool IsDotsOnly(const char *begin, const char *end)
{
  for (const char *p = begin; p < end; ++p)
    if (*p != '.' && *p != ' ') return false;
  // An empty component, as between two separators in a row, is not refused.
  return end > begin;
}

RString Joined(const RString &folder, const RString &name)
{
  RString path = folder;
  // The separator is added only when `folder` lacks it, so "C:\Data" and "C:\Data\" both join to
  // "C:\Data\name".
  AppendCharIfMissing(path, '\\');
  return RString(path, name);
}
} // namespace

bool CleanDataFolderName(const char *name, RString &clean)
{
  std::string text = name ? name : "";
  // Trimming comes first, so a name of blanks only, an empty name or a null one is refused here; "
  // Saves \r\n" becomes "Saves".
  size_t first = text.find_first_not_of(Blanks);
  if (first == std::string::npos) return false;
  text = text.substr(first, text.find_last_not_of(Blanks) - first + 1);
  if (IsPathSeparator(text[0])) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr(ForbiddenChars, c)) return false;
  const char *begin = text.c_str();
  // Walks each component between separators, the last one ending at the terminator; "Saves\.." is
  // refused at its second component.
  for (const char *p = begin;; ++p)
  {
    if (*p && !IsPathSeparator(*p)) continue;
    if (IsDotsOnly(begin, p)) return false;
    if (!*p) break;
    begin = p + 1;
  }
  clean = RString(text.c_str());
  return true;
}

void AppendCharIfMissing(RString &text, char c)
{
  int length = text.GetLength();
  if (length > 0 && text.Data()[length - 1] == c) return;
  const char add[] = {c, 0};
  text = RString(text, add);
}

UserDirsInfo::UserDirsInfo(IUninstallPlatform &platform) : _platform(platform) {}

UserDirsInfo::~UserDirsInfo() = default;

void UserDirsInfo::AddLine(const wchar_t *payload)
{
  if (!payload || !payload[0]) return;
  // Only ASCII lower-case letters are raised, so "e:Name" and "E:Name" both append an entry.
  wchar_t kind = payload[0] >= L'a' && payload[0] <= L'z' ? payload[0] - L'a' + L'A' : payload[0];
  // A payload that is the letter alone gives an empty text. Otherwise the char after the letter is
  // skipped without being checked to be ":".
  const wchar_t *text = payload[1] ? payload + PayloadTextPosition : L"";
  RString narrow = WideToUtf8(text);
  switch (kind)
  {
  case SubKindLocalDir:
    // This returns instead of breaking: the local folder name plays no part in the configuration,
    // so LoadConfig is not run for A.
    if (!CleanDataFolderName(narrow, _localDirName)) _localDirName = RString();
    return;
  case SubKindEntry: _entryNames.Append(narrow); break;
  case SubKindConfigDir: _configDir = narrow; break;
  case SubKindConfigFile: _configFile = narrow; break;
  default: return;
  }
  // This runs again after each later E, M or P line, so a changed folder or file name is looked up
  // anew; files already seen come from the caches.
  if (_entryNames.Size() > 0 && !_configFile.IsEmpty() && !_configDir.IsEmpty()) LoadConfig();
}

void UserDirsInfo::LoadConfig()
{
  if (_entryNames.Size() == 0 || _configFile.IsEmpty() || _configDir.IsEmpty()) return;
  RString logged = Joined(_configDir, _configFile);
  // This is a reference into the map. A new spelling inserts a null slot, which is then pointed at
  // the shared record for the file found.
  LoadedConfig *&spelled = _spellings[logged.Data()];
  if (!spelled)
  {
    RString path = FindConfig(logged);
    // Different spellings of one file meet at one key, and so do all missing files (an empty
    // path). Each file is therefore parsed at most once.
    spelled = &_configs[WindowsPathKey(Utf8ToWide(path.Data()))];
    if (!spelled->read && !path.IsEmpty())
    {
      auto file = std::make_unique<ParamFile>();
      if (file->Parse(path)) spelled->file = std::move(file);
    }
    spelled->read = true;
  }
  // A missing or broken file leaves the configuration taken before in force.
  if (spelled->file) _current = spelled;
}

RString UserDirsInfo::FindConfig(const RString &logged) const
{
  if (logged.GetLength() > MaxConfigPathBytes) return RString();
  if (Exists(logged)) return logged;
  // An empty MAIN would put the file at the root of the current drive.
  RString gameDir = WideToUtf8(GetMainGameDir(_platform.Removal()));
  if (gameDir.IsEmpty()) return RString();
  RString path = Joined(gameDir, _configFile);
  return path.GetLength() > MaxConfigPathBytes || !Exists(path) ? RString() : path;
}

const AutoArray<RString> &UserDirsInfo::DirNames() const
{
  static const AutoArray<RString> none;
  if (!_current) return none;
  // Only here, in the one configuration used: looked up in each configuration taken, a log of
  // N files and N entries would cost N x N look-ups.
  LoadedConfig &config = *_current;
  // `looked` keeps its place across calls. Entry names appended by later E lines are looked up on
  // the next call, and earlier ones are never looked up twice.
  for (; config.looked < _entryNames.Size(); ++config.looked)
  {
    ParamEntryRef entry = config.file->LookupEntry(_entryNames[config.looked]);
    if (entry.IsNull() || entry->IsError()) continue;
    RString clean;
    if (CleanDataFolderName(entry->GetValueString(), clean)) config.dirNames.Append(clean);
  }
  return config.dirNames;
}

bool UserDirsInfo::GetLocalAppDataDir(RString &path) const
{
  if (_localDirName.IsEmpty()) return false;
  RString folder;
  if (!_platform.GetShellFolder(UninstallLocalAppData, folder))
  {
    FrameError("Cannot access Local settings Application data");
    return false;
  }
  RString joined = Joined(folder, _localDirName);
  // A path past the limit is not given out. LocalDirPastLimit returns that same path instead, so
  // the folder is named as left rather than deleted.
  if (joined.GetLength() > MaxLocalDirBytes) return false;
  path = joined;
  return true;
}

RString UserDirsInfo::LocalDirPastLimit() const
{
  RString folder;
  if (_localDirName.IsEmpty() || !_platform.GetShellFolder(UninstallLocalAppData, folder)) return RString();
  RString joined = Joined(folder, _localDirName);
  if (joined.GetLength() <= MaxLocalDirBytes) return RString();
  FrameLogError("Not removed, its path longer than %d bytes: %s", MaxLocalDirBytes, joined.Data());
  return joined;
}

RString UserDirsInfo::GetLocalUserDir() const
{
  RString path;
  return GetLocalAppDataDir(path) ? path : RString();
}

AutoArray<RString> UserDirsInfo::GetDocumentDirs() const
{
  AutoArray<RString> dirs;
  // DirNames is called again for the loop. Its look-ups are already done by then, so the second
  // call only returns the same list.
  if (DirNames().Size() == 0) return dirs;
  RString documents = GetMyDocumentsDir(_platform);
  if (documents.IsEmpty()) return dirs;
  for (const RString &name : DirNames()) dirs.Append(RString(documents, name));
  return dirs;
}

bool UserDirsInfo::Exists(const RString &path) const
{
  return !path.IsEmpty() && _platform.Removal().PathExists(Utf8ToWide(path).c_str());
}

void UserDirsInfo::DeleteDirs()
{
  IRemovalPlatform &removal = _platform.Removal();
  RString local = GetLocalUserDir();
  if (Exists(local)) DeleteDirectoryTree(removal, Utf8ToWide(local).c_str(), true);
  for (const RString &dir : GetDocumentDirs())
    if (Exists(dir)) DeleteDirectoryTree(removal, Utf8ToWide(dir).c_str(), true);
}

CStringW GetMainGameDir(IRemovalPlatform &removal)
{
  // The value as a 260-char buffer takes it, terminator included.
  constexpr uint32_t MaxMainBytes = 260 * sizeof(wchar_t);
  std::wstring folder;
  // Anything but RemovalOk, or an empty value, gives the empty text, which FindConfig takes to
  // mean there is no main folder.
  if (removal.ReadText(HkeyLocalMachine, MainGameKey, MainGameValue, MaxMainBytes, folder) != RemovalOk ||
      folder.empty())
    return CStringW();
  if (folder.back() != L'\\') folder += L'\\';
  return CStringW(folder);
}

RString GetMyDocumentsDir(IUninstallPlatform &platform)
{
  RString folder;
  if (!platform.GetShellFolder(UninstallMyDocuments, folder))
  {
    FrameError("Cannot access My Documents");
    return RString();
  }
  AppendCharIfMissing(folder, '\\');
  return folder;
}

RString GetLeftoverDirsText(const UserDirsInfo &info)
{
  std::string text;
  RString local = info.GetLocalUserDir();
  // A line feed comes before each existing folder, so a single existing local folder L gives "\n"
  // + L + "\n" once the final line feed is added.
  if (info.Exists(local)) text += "\n" + std::string(local.Data());
  for (const RString &dir : info.GetDocumentDirs())
    if (info.Exists(dir)) text += "\n" + std::string(dir.Data());
  if (!text.empty()) text += "\n";
  return RString(text.c_str());
}

void DeleteLeftoverDirs(UserDirsInfo &info) { info.DeleteDirs(); }
