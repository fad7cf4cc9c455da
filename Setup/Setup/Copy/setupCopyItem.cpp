// Starting the copy of one file item: its copy state, its destination folders with their D
// lines and its F or E lines, then the hand-over to the worker.
#include <cerrno>
#include <string>

#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Setup/Copy/copyFiles.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"

namespace
{
/// Length of the root of an absolute path, which is never created: "C:\", the two
/// separators of a network path, or a leading separator.
int RootLength(const CStringW &path)
{
  if (path.GetLength() >= 3 && path.GetAt(1) == L':' && IsPathSeparator(path.GetAt(2))) return 3;
  if (IsPathSeparator(path.GetAt(0))) return IsPathSeparator(path.GetAt(1)) ? 2 : 1;
  return 0;
}

/// The log line of `item` copied to `destination`: F, or E with its condition.
std::wstring FileLogEntry(const CSetupFileItem &item, const CStringW &destination)
{
  if (item._condition.IsEmpty()) return MakeUninstallLine(LogKindFile, destination);
  return MakeUninstallLine(LogKindConditionalFile, item._condition + L":" + destination);
}
} // namespace

bool CSetupObject::BeginCopyItem(const CStringW &destination, const CStringW &source, CSetupFileItem &item)
{
  CStringW sourcePath = (_currentDisc ? _discRoot + _currentDisc->_folder : _setupFolder) + source;
  uint32_t expectedCrc = 0;
  bool hasExpectedCrc = FindFileCrc(source, expectedCrc);
  bool heldEarlier = false;
  for (int i = 0; i < _logs.GetSize(); ++i)
    heldEarlier = heldEarlier || _logs[i]->HeldEarlier(FileLogEntry(item, destination));
  // Plain sources unpacked from the installer's data bank take the place of those beside the
  // setup program. One that exists nowhere is left to the worker, which reports it by name.
  if (item._volume == VolumePlainFile)
  {
    CStringW unpacked = GetInstallerTempFolder(_platform, GProductName) + L"\\" + source;
    if (_unpackedFiles.CanOpenForRead(_platform, unpacked)) sourcePath = unpacked;
  }

  // The file's own path must fit the system's limit; its temporary and kept-aside names, a few
  // chars longer, take the system's long form where they pass it (copyFiles.hpp).
  bool fits = !AbsolutePath(destination).IsEmpty(), created = fits;
  if (created && item._logNames.empty())
    created = CreatePath(CStringW(), destination, true);
  for (const CStringW &log : item._logNames)
    created = created && CreatePath(log, destination, true);
  if (!created)
  {
    // A path past the copy's limit says so: "cannot create the folder" would send the player
    // looking for rights or a full disc.
    CStringW text;
    if (!fits)
      FormatMessage2(text, Localize(L"SETUP_STR_PATH_TOO_LONG"), destination, std::to_wstring(CopyMaxPath - 1).c_str());
    else
      FormatMessage1(text, Localize(L"SETUP_STR_UNABLE_CREATE_PATH"), destination);
    ShowMessage(text, MbIconError);
    return false;
  }

  // Recorded before the worker makes the file: a log cut short then still names it.
  for (const CStringW &log : item._logNames)
  {
    if (item._condition.IsEmpty())
      AddLogEntry(log, LogKindFile, destination);
    else
      AddLogEntry(log, LogKindConditionalFile, item._condition + L":" + destination);
  }
  _transaction.Target(destination);
  // The folders were made just now: the worker starts without making them again.
  Copier().Post(CopyItemState{destination, sourcePath, source, expectedCrc, hasExpectedCrc, item._volume, heldEarlier,
    IsUninstallProgramFile(destination)});
  return true;
}

void CSetupObject::RetryCopy()
{
  CreatePath(CStringW(), Copier().Destination(), true);
  Copier().CopyAgain();
}

bool CSetupObject::StartNextCopy()
{
  if (!Copier().TakeNext()) return false;
  // Its folders were made when it was handed over; they may have gone while the player
  // answered the failure before it.
  RetryCopy();
  return true;
}

bool CSetupObject::CreatePath(const CStringW &logName, const CStringW &path, bool endsWithFileName)
{
  CStringW full = AbsolutePath(path);
  if (full.IsEmpty()) return false;
  if (endsWithFileName)
  {
    int cut = full.GetLength() - 1;
    while (cut >= 0 && !IsPathSeparator(full.GetAt(cut))) --cut;
    full = full.Left(cut < 0 ? 0 : cut);
  }
  int root = RootLength(full);
  // When the deepest level exists, so do those above it: one look instead of one for each
  // level (each costs a system call, and several under Wine). The folder entered for the item
  // before needs none.
  bool allExist = full.GetLength() > root && (IsCurrentFolder(full) || EnterFolder(full));
  for (int at = root; at <= full.GetLength(); ++at)
  {
    if (at < full.GetLength() && !IsPathSeparator(full.GetAt(at))) continue;
    // A separator right after the root or another separator ends no level.
    if (at == root || IsPathSeparator(full.GetAt(at - 1))) continue;
    CStringW level = full.Left(at);
    if (!allExist && !EnterFolder(level))
    {
      // Recorded before it is made. Its log file may not exist yet (the level may be the
      // install folder or above it): the line goes on the disc once it does, below.
      bool recorded = !logName.IsEmpty() && AddLogEntry(logName, LogKindFolder, level);
      int error = MakeFolder(level);
      if (error == ENOENT) return false;
      // A level that appeared meanwhile (EEXIST) was not made here.
      if (error == 0) _installationRecord.AddFolder(level);
      else if (recorded && !_installationRecord.MadeFolder(level)) WithdrawLogEntry(logName, LogKindFolder, level);
    }
    // Only levels the installation made are removed with it: a folder that was there before
    // (the user's own "D:\Games") stays, even when the removal leaves it empty.
    if (!logName.IsEmpty() && _installationRecord.MadeFolder(level)) AddLogEntry(logName, LogKindFolder, level);
  }
  SyncLogJournals();
  return true;
}
