// The copies that the worker has written whole, put in place by the steps' thread.
#include <mutex>
#include <utility>

#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/pathIdentity.hpp"
#include "Setup/Common/textFormat.hpp"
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

bool PutInPlace(CSetupObject &setup, WrittenCopy &copy, CStringW &reason)
{
  reason.Empty();
  CStringW kept = KeptAsidePath(copy.destination).c_str();
  RenameResult put = copy.output.CloseAs(copy.destination, false);
  if (put == RenameResult::Taken)
  {
    // What this run put there (an earlier copy of the item, damaged, before a retry) is no
    // file from before.
    bool ours;
    {
      std::lock_guard<SetupLock> guard(setup._copyLock);
      ours = setup._keptAside.count(copy.destination.Str()) || setup._placedFiles.count(copy.destination.Str());
    }
    if (!ours)
    {
      put = RenameFile(copy.destination, kept, true, reason);
      if (put == RenameResult::Done)
      {
        std::lock_guard<SetupLock> guard(setup._copyLock);
        setup._keptAside.insert(copy.destination.Str());
      }
    }
    if (put != RenameResult::Failed) put = copy.output.CloseAs(copy.destination, true);
  }
  else if (put == RenameResult::Done && copy.heldEarlier && FileOpensForRead(kept))
  {
    // A run killed between keeping the file aside and putting its copy in place: what it kept
    // is what was there before.
    std::lock_guard<SetupLock> guard(setup._copyLock);
    setup._keptAside.insert(copy.destination.Str());
  }
  if (put == RenameResult::Done)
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
  std::lock_guard<SetupLock> guard(_copyLock);
  for (auto &copy : _writtenCopies) _copiesToPlace.push_back(std::move(copy));
  _writtenCopies.clear();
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

bool CSetupObject::WaitsForPlace(const CStringW &destination) const
{
  for (const auto &copy : _copiesToPlace)
    if (SamePath(copy->destination, destination)) return true;
  return false;
}
