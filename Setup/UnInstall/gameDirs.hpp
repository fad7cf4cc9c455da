// UserDirsInfo: the user's own data folders that the log's P lines describe, and the folder look-ups.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Es/Containers/array.hpp"
#include "Es/Strings/rString.hpp"
#include "Setup/UnInstall/uninstallPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// @name Where the data-folder names come from
/// @{
/// The main game's application key under HKEY_LOCAL_MACHINE and its value that holds the game
/// folder: the profile configuration is looked for there when it is not where the log says.
constexpr wchar_t MainGameKey[] = L"Software\\Kestrava Interactive Studio\\Dunmere 2";
constexpr wchar_t MainGameValue[] = L"MAIN";
/// Most bytes of the profile configuration's path; a longer one counts as missing.
constexpr int MaxConfigPathBytes = 1023;
/// Most bytes of the Local Application Data folder joined with the data-folder name.
constexpr int MaxLocalDirBytes = 259;
/// @}

class ParamFile;

/// The record that the P lines of a log fill during the first replay pass (their payload is a
/// sub-kind letter, ":" and a text), read when the final message lists the folders that are
/// left and again when the user agrees to delete them. Texts are in UTF-8.
/// Folder names from the log and the configuration are taken only when CleanDataFolderName
/// accepts them, so nothing outside the user's data folders is ever offered or deleted.
class UserDirsInfo
{
public:
  explicit UserDirsInfo(IUninstallPlatform &platform);
  ~UserDirsInfo();

  /// Stores one P line's payload: sub-kind A (either case) the folder name below Local
  /// Application Data (replaced by "" when CleanDataFolderName refuses it), E appends an entry
  /// name of the configuration, M the folder of the configuration, P its file name; other
  /// letters change nothing. After E, M or P, LoadConfig runs once all three are known.
  void AddLine(const wchar_t *payload);

  /// Takes the profile configuration (text or binarized) at _configDir\_configFile, or, when
  /// that file does not exist, in the main game's folder (GetMainGameDir), and makes DirNames
  /// the text values of the _entryNames in it, in order: a missing entry, an empty value or
  /// one that CleanDataFolderName refuses adds nothing. Nothing changes when a text is missing,
  /// no configuration file exists or it does not parse. Each configuration file is read once
  /// per object, however the log spells its path (WindowsPathKey), and the entry names are
  /// looked up only in the configuration taken last, each once, when DirNames is asked: a
  /// replay of many P lines stays linear, however many files they name. Files changed after
  /// their first reading are not read again.
  void LoadConfig();

  /// The accepted folder names from the configuration last taken by LoadConfig (none before);
  /// looks up the entry names that it has not looked up in that configuration yet.
  const AutoArray<RString> &DirNames() const;

  /// Local Application Data + "\" + _localDirName into `path`. False when the name is empty,
  /// the path is longer than MaxLocalDirBytes, or the shell cannot give the folder (reported
  /// "Cannot access Local settings Application data").
  bool GetLocalAppDataDir(RString &path) const;
  /// Local Application Data + "\" + _localDirName when that path is longer than
  /// MaxLocalDirBytes, so that it was neither looked at nor deleted: the caller names it as
  /// left, and it is logged ("Not removed, ..."). Empty, with nothing logged, for a name that
  /// is empty or within the limit, or when the shell cannot give the folder.
  RString LocalDirPastLimit() const;
  /// GetLocalAppDataDir as a string, empty on failure.
  RString GetLocalUserDir() const;
  /// My Documents + each name of _dirNames, in order; empty without names or without the
  /// My Documents folder.
  AutoArray<RString> GetDocumentDirs() const;
  /// Deletes the Local Application Data folder and the My Documents folders that exist, with
  /// everything in them (DeleteDirectoryTree).
  void DeleteDirs();

  /// True when something exists at the UTF-8 `path`.
  bool Exists(const RString &path) const;

  RString _localDirName;          ///< folder name below Local Application Data (sub-kind A)
  RString _configFile;            ///< file name of the profile configuration (sub-kind P)
  AutoArray<RString> _entryNames; ///< configuration entries that name My Documents folders (E)
  RString _configDir;             ///< folder of the configuration, the install folder (M)

private:
  /// One profile configuration as LoadConfig found it, and what its entries gave so far.
  struct LoadedConfig
  {
    bool read = false;               ///< looked for and parsed (or found missing or broken)
    std::unique_ptr<ParamFile> file; ///< the parsed file, null when missing or broken
    int looked = 0;                  ///< leading _entryNames looked up in `file` (by DirNames)
    AutoArray<RString> dirNames;     ///< the accepted folder names of those entries
  };

  /// The configuration file for `logged` (folder\file as the log gives them): that file, or
  /// the one in the main game's folder when no file is there; empty when neither exists.
  RString FindConfig(const RString &logged) const;

  IUninstallPlatform &_platform;
  /// By the WindowsPathKey of the file read ("" for none): one for each file.
  std::map<std::wstring, LoadedConfig> _configs;
  /// The entry of _configs for each folder\file as the log spells them.
  std::map<std::string, LoadedConfig *> _spellings;
  /// The one last taken that parsed, null before; DirNames fills its look-ups.
  LoadedConfig *_current = nullptr;
};

/// Checks a data-folder name from the log or the profile configuration: `clean` gets it
/// without the blanks around it. False (refused) when it is then empty, starts with "\" or
/// "/", holds a drive or stream (":"), a wildcard or another char that no file name may hold,
/// or a component made of dots and blanks only ("." and ".." among them, and the names
/// Windows would shorten to them).
bool CleanDataFolderName(const char *name, RString &clean);

/// The main game's folder from the registry value MAIN of MainGameKey, with a trailing "\";
/// empty when the key or the value cannot be read.
CStringW GetMainGameDir(IRemovalPlatform &removal);
/// My Documents with a trailing "\"; empty, reported "Cannot access My Documents", when the
/// shell cannot give it.
RString GetMyDocumentsDir(IUninstallPlatform &platform);
/// The list for the final message: a line feed before each existing data folder (the Local
/// Application Data one first) and one more at the end; empty when none exists.
RString GetLeftoverDirsText(const UserDirsInfo &info);
/// Deletes the folders that GetLeftoverDirsText lists (UserDirsInfo::DeleteDirs).
void DeleteLeftoverDirs(UserDirsInfo &info);
/// Appends `c` to `text` unless the text already ends with it.
void AppendCharIfMissing(RString &text, char c);
