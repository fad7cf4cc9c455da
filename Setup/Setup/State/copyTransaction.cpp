// The copy's transaction: its records of paths, and its end. What looks into a written copy is in
// Copy/writtenCopies.cpp.
#include "Setup/Setup/State/copyTransaction.hpp"

#include <mutex>
#include <string>
#include <utility>

#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/uninstallLog.hpp"

void CopyTransaction::Target(const CStringW &destination)
{
  _targets.insert(destination.Str());
}

void CopyTransaction::Written(std::shared_ptr<WrittenCopy> copy)
{
  std::lock_guard<SetupLock> guard(_lock);
  _written.push_back(std::move(copy));
}

void CopyTransaction::TakeWritten()
{
  std::lock_guard<SetupLock> guard(_lock);
  for (auto &copy : _written) _toPlace.push_back(std::move(copy));
  _written.clear();
}

void CopyTransaction::RecordKept(const CStringW &destination, const KeptFile &kept)
{
  std::lock_guard<SetupLock> guard(_lock);
  // The first record stays: a second copy to the file keeps the one from before the run.
  _keptAside.emplace(destination.Str(), kept);
}

void CopyTransaction::ForgetKept(const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(_lock);
  _keptAside.erase(destination.Str());
}

void CopyTransaction::RecordPlaced(const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(_lock);
  _placed.insert(destination.Str());
}

bool CopyTransaction::PlacedByThisRun(const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(_lock);
  return _keptAside.count(destination.Str()) || _placed.count(destination.Str());
}

bool CopyTransaction::NeverPlaced(const UninstallLine &line)
{
  std::wstring file = FileOfUninstallLine(line);
  return _targets.count(file) && !PlacedByThisRun(file.c_str());
}

PathSet CopyTransaction::KeptAside()
{
  std::lock_guard<SetupLock> guard(_lock);
  PathSet files;
  for (const auto &kept : _keptAside) files.insert(kept.first);
  return files;
}

void CopyTransaction::DropAll()
{
  TakeWritten();
  _toPlace.clear();
}

bool CopyTransaction::PutBack(const UninstallLine &line)
{
  std::wstring path = FileOfUninstallLine(line);
  if (path.empty()) return false;
  std::wstring spelling;
  KeptFile kept;
  {
    std::lock_guard<SetupLock> guard(_lock);
    auto found = _keptAside.find(path);
    if (found == _keptAside.end()) return false;
    spelling = found->first.spelling;
    kept = found->second;
    found->second.path.clear();
  }
  // Met again in a second log, or spelled another way, once it is back: there is nothing to put
  // back. The kept file is named after the spelling that kept it ("a.txt." would name another).
  if (kept.path.empty()) return true;
  if (!PlaceStepFails(spelling.c_str(), PlaceStep::Back) && ::PutBack(spelling.c_str(), kept)) return true;
  bool keptForNextRun = KeepForPutBack(spelling.c_str(), kept);
  FrameLogText("The replaced file %s could not be put back; it is kept as %s", WideToUtf8(spelling.c_str()).Data(),
    WideToUtf8((keptForNextRun ? PutBackPath(spelling.c_str()) : kept.path).c_str()).Data());
  _notPutBack.push_back(spelling.c_str());
  return true;
}

bool CopyTransaction::KeptFor(const UninstallLine &line)
{
  std::wstring path = FileOfUninstallLine(line);
  if (path.empty()) return false;
  std::lock_guard<SetupLock> guard(_lock);
  return _keptAside.count(path) != 0;
}

void CopyTransaction::EndRollback()
{
  std::lock_guard<SetupLock> guard(_lock);
  _keptAside.clear();
}

void CopyTransaction::DiscardKept()
{
  std::unordered_map<PathIdentity, KeptFile> kept;
  {
    std::lock_guard<SetupLock> guard(_lock);
    kept.swap(_keptAside);
  }
  for (const auto &file : kept) DiscardKeptName(file.second.path);
}

void CopyTransaction::DiscardKeptName(const std::wstring &kept)
{
  // A kept file in use (the uninstall program, running while a repair ends) goes when the
  // system restarts; if not then, the next setup's copy or the removal takes it, as a
  // companion of its file.
  DiscardResult discarded = Discard(kept);
  if (discarded != DiscardResult::Gone)
    FrameLogText("The replaced file kept as %s could not be deleted; %s", WideToUtf8(kept.c_str()).Data(),
      discarded == DiscardResult::AtRestart ? "it goes when Windows restarts" : "it stays");
}
