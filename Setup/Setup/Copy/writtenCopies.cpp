// The copies that the worker has written whole, put in place by the steps' thread: the calls of
// the copy's transaction that look into them.
#include <mutex>
#include <utility>

#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/replacedFile.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Setup/Copy/writtenCopy.hpp"
#include "Setup/Setup/State/copyTransaction.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/State/systemIntegration.hpp"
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

bool PutInPlace(CopyTransaction &transaction, WrittenCopy &copy, CStringW &reason)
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
    transaction.RecordKept(copy.destination);
  }
  if (put == RenameResult::Taken && transaction.PlacedByThisRun(copy.destination))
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
      transaction.RecordKept(copy.destination);
      placed = TakeName(copy);
      if (!placed)
      {
        ReleaseKept(copy.destination);
        transaction.ForgetKept(copy.destination);
      }
    }
  }
  if (placed)
  {
    transaction.RecordPlaced(copy.destination);
    return true;
  }
  if (reason.IsEmpty()) reason = copy.output.Reason();
  return false;
}

bool CopyTransaction::PlaceWritten(const std::function<void(const WrittenCopy &)> &beforePlace,
  const std::function<void(const WrittenCopy &)> &placed)
{
  while (!_toPlace.empty())
  {
    WrittenCopy &copy = *_toPlace.front();
    beforePlace(copy);
    CStringW reason;
    if (!PutInPlace(*this, copy, reason))
    {
      FormatMessage1(copy.error, Localize(L"SETUP_STR_ERR_CREATE_FILE"), copy.destination + copy.suffix);
      if (!reason.IsEmpty()) copy.error += L"\n" + reason;
      return false;
    }
    placed(copy);
    _toPlace.pop_front();
  }
  return true;
}

CStringW CopyTransaction::PlaceFailure() const
{
  return _toPlace.empty() ? CStringW() : _toPlace.front()->error;
}

std::shared_ptr<WrittenCopy> CopyTransaction::TakeFailed()
{
  if (_toPlace.empty()) return nullptr;
  std::shared_ptr<WrittenCopy> failed = std::move(_toPlace.front());
  _toPlace.pop_front();
  return failed;
}

bool CopyTransaction::WaitsForPlace(const CStringW &destination)
{
  // The worker may have written it whole just now, while it goes on with the next item.
  TakeWritten();
  for (const auto &copy : _toPlace)
    if (SamePath(copy->destination, destination)) return true;
  return false;
}

bool CSetupObject::PlaceWrittenCopies()
{
  // The uninstall program's files are protected as its log is, before they take their names:
  // a repair's copy, which replaces the file, too.
  auto protect = [this](const WrittenCopy &copy) {
    if (IsUninstallProgramFile(copy.destination)) _platform.Integration().ProtectForAdministrators(copy.temp);
  };
  // A file written whole gets its check-file entry once it is in place.
  return _transaction.PlaceWritten(protect, [this](const WrittenCopy &copy) { AddCheckFileEntry(copy.destination, copy.bytes); });
}

void CSetupObject::DropFailedCopy()
{
  std::shared_ptr<WrittenCopy> failed = _transaction.TakeFailed();
  if (!failed) return;
  // Its bytes count nowhere, as those of a copy that failed.
  std::lock_guard<SetupLock> guard(_copyLock);
  _copiedBytes -= failed->bytes;
}
