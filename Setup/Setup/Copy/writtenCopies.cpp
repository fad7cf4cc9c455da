// The copies that the worker has written whole, put in place by the steps' thread.
#include <mutex>
#include <utility>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/Copy/writtenCopy.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/Texts/localize.hpp"

WrittenCopy::WrittenCopy(const CStringW &destination, const CStringW &temp, const CStringW &suffix, bool heldEarlier)
  : destination(destination), temp(temp), suffix(suffix), heldEarlier(heldEarlier), bytes(0)
{
}

WrittenCopy::~WrittenCopy()
{
  if (!output.IsOpen()) return;
  output.Close();
  DeleteCopyFile(temp);
}

namespace
{
/// Records that the file at `destination` from before the run is kept aside.
void RecordKept(CSetupObject &setup, const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(setup._copyLock);
  setup._keptAside.insert(destination.Str());
}

/// Forgets that record again: the name still holds the file, and the kept name is gone.
void ForgetKept(CSetupObject &setup, const CStringW &destination)
{
  std::lock_guard<SetupLock> guard(setup._copyLock);
  setup._keptAside.erase(destination.Str());
}

/// The copy takes the name of a file that is there, closing it; false when it cannot (the
/// system's reason is the copy's).
bool TakeName(WrittenCopy &copy)
{
  // A replacing copy reaches the disc before its name does: after a power cut the name holds
  // the new file or the old one, never one with a name and no data. A new name costs no flush.
  if (PlaceStepFails(copy.destination, PlaceStep::Flush) || !copy.output.Flush()) return false;
  if (PlaceStepFails(copy.destination, PlaceStep::Take)) return false;
  if (copy.output.CloseAs(copy.destination, true) != RenameResult::Done) return false;
  PlaceStepFails(copy.destination, PlaceStep::Placed);
  return true;
}
} // namespace

bool PutInPlace(CSetupObject &setup, WrittenCopy &copy, CStringW &reason)
{
  reason.Empty();
  // A name nothing holds is taken as it is: a fresh installation's case, with nothing to keep.
  RenameResult put = copy.output.CloseAs(copy.destination, false);
  bool placed = put == RenameResult::Done;
  if (placed) PlaceStepFails(copy.destination, PlaceStep::Placed);
  if (placed && copy.heldEarlier && HasKept(copy.destination))
  {
    // An earlier version's run killed between moving the file aside and putting its copy in
    // place: what it kept is what was there before.
    RecordKept(setup, copy.destination);
  }
  if (put == RenameResult::Taken && setup.PlacedByThisRun(copy.destination))
    placed = TakeName(copy);
  else if (put == RenameResult::Taken)
  {
    // The file from before keeps its name until the copy takes it in one step, and stays kept
    // aside until the run ends; a copy that cannot take the name leaves it as it was.
    std::wstring keptReason;
    bool kept = !PlaceStepFails(copy.destination, PlaceStep::Keep) && KeepAside(copy.destination, keptReason);
    reason = keptReason.c_str();
    if (kept)
    {
      RecordKept(setup, copy.destination);
      placed = TakeName(copy);
      if (!placed)
      {
        ReleaseKept(copy.destination);
        ForgetKept(setup, copy.destination);
      }
    }
  }
  if (placed)
  {
    std::lock_guard<SetupLock> guard(setup._copyLock);
    setup._placedFiles.insert(copy.destination.Str());
    return true;
  }
  if (reason.IsEmpty()) reason = copy.output.Reason();
  return false;
}

void CSetupObject::TakeWrittenCopy()
{
  std::vector<std::shared_ptr<WrittenCopy>> written;
  {
    std::lock_guard<SetupLock> guard(_copyLock);
    written.swap(_writtenCopies);
  }
  for (auto &copy : written)
  {
    copy->source.reset();
    _copiesToPlace.push_back(std::move(copy));
  }
}

bool CSetupObject::PlaceWrittenCopies()
{
  while (!_copiesToPlace.empty())
  {
    WrittenCopy &copy = *_copiesToPlace.front();
    CStringW reason;
    if (!PutInPlace(*this, copy, reason))
    {
      FormatMessage1(copy.error, Localize(L"SETUP_STR_ERR_CREATE_FILE"), copy.destination + copy.suffix);
      if (!reason.IsEmpty()) copy.error += L"\n" + reason;
      return false;
    }
    AddCheckFileEntry(copy.destination, copy.bytes);
    _copiesToPlace.pop_front();
  }
  return true;
}

CStringW CSetupObject::PlaceFailure() const
{
  return _copiesToPlace.empty() ? CStringW() : _copiesToPlace.front()->error;
}

void CSetupObject::DropFailedCopy()
{
  if (_copiesToPlace.empty()) return;
  {
    // Its bytes count nowhere, as those of a copy that failed.
    std::lock_guard<SetupLock> guard(_copyLock);
    _copiedBytes -= _copiesToPlace.front()->bytes;
  }
  _copiesToPlace.pop_front();
}

void CSetupObject::DropWrittenCopies()
{
  TakeWrittenCopy();
  _copiesToPlace.clear();
}

bool CSetupObject::PlacedByThisRun(const CStringW &destination)
{
  // An earlier copy of the item, damaged, before a retry, is this run's too.
  std::lock_guard<SetupLock> guard(_copyLock);
  return _keptAside.count(destination.Str()) || _placedFiles.count(destination.Str());
}

bool CSetupObject::NeverPlacedCopy(const UninstallLine &line)
{
  std::wstring file = FileOfUninstallLine(line);
  return _copyTargets.count(file) && !PlacedByThisRun(file.c_str());
}

bool CSetupObject::WaitsForPlace(const CStringW &destination) const
{
  for (const auto &copy : _copiesToPlace)
    if (SamePath(copy->destination, destination)) return true;
  return false;
}
