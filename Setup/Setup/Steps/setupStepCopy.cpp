// The copy step: one item of the script per call, on the disc that holds it, in the user's
// language, to its destination, when its condition holds.
#include <memory>
#include <utility>

#include "El/Stringtable/stringtable.hpp"
#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/Steps/setupStepParts.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Copy/sourceDisc.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// The copy worker ended with `error`: the user retries, ignores or aborts. StepCopy to go on,
/// StepResult to end.
int AfterCopyError(CSetupObject &setup, CStringW &error)
{
  int answer = IdAbort;
  if (setup.Copier().RetryAllowed())
    answer = setup.ShowMessage(error, MbAbortRetryIgnore | MbIconError);
  else
    setup.ShowMessage(error, MbIconError);
  if (answer == IdRetry || answer == IdIgnore)
  {
    setup.Copier().ClearError();
    if (answer == IdRetry)
      setup.RetryCopy();
    else
      setup.WorsenResult(ResultErrorIgnored);
    return StepCopy;
  }
  setup.WorsenResult(ResultError);
  return StepResult;
}

/// A file the worker wrote could not be put in place (the file there is in use): the user
/// retries, ignores or aborts, as for an error of the copy itself.
int AfterPlaceError(CSetupObject &setup)
{
  CStringW error = setup._transaction.PlaceFailure();
  int answer = setup.ShowMessage(error, MbAbortRetryIgnore | MbIconError);
  if (answer == IdRetry)
  {
    setup.PlaceWrittenCopies();
    return StepCopy;
  }
  if (answer == IdIgnore)
  {
    setup.DropFailedCopy();
    setup.WorsenResult(ResultErrorIgnored);
    return StepCopy;
  }
  setup.WorsenResult(ResultError);
  return StepResult;
}

/// Makes the item's disc the disc in use, looking for it and asking for it when needed.
/// ResultOK when it is in use; ResultCancelled when the user gave up in the insert-disc box,
/// ResultError when the box could not be shown. Items declared before the script's first disc
/// have none: their sources lie beside the setup program, whatever disc was in use before.
int UseDiscOf(CSetupObject &setup, const CSetupFileItem &item)
{
  if (item._disc == setup._currentDisc) return ResultOK;
  if (item._disc && !FindSourceDisc(setup._platform, *item._disc, setup._discRoot, setup._setupFolder))
  {
    if (setup._beforeBox) setup._beforeBox();
    int answer = setup._platform.RunInsertDiscDialog(setup, *item._disc, setup._discRoot);
    if (answer == IdCancel) return ResultCancelled;
    if (answer != IdOk) return ResultError;
  }
  setup._currentDisc = item._disc;
  return ResultOK;
}

/// The root that the sources of the disc in use lie below (the setup folder without a disc).
CStringW SourceRoot(const CSetupObject &setup)
{
  return setup._currentDisc ? setup._discRoot + setup._currentDisc->_folder : setup._setupFolder;
}

/// True when `text` begins with `prefix`, ignoring case.
bool BeginsWithNoCase(const CStringW &text, const CStringW &prefix)
{
  return !prefix.IsEmpty() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

} // namespace

bool ChooseLanguageVariant(CSetupObject &setup, CStringW &source, CStringW &destination)
{
  CStringW language = Utf8ToWide(GCurrentLanguage);
  int hash = source.Find(L'#');
  if (hash >= 0)
  {
    if (source.Mid(hash + 1).CompareNoCase(language) != 0) return false;
    int destinationHash = destination.Find(L'#');
    if (destinationHash >= 0) destination = destination.Left(destinationHash);
  }
  int dot = source.Find(L'.');
  if (dot < 0) dot = source.GetLength();
  for (int i = 0; i < LanguageSuffixCount; ++i)
    if (BeginsWithNoCase(source.Mid(dot), GLanguageSuffixTable[i])) return false;

  CStringW candidate = source.Left(dot) + GLanguageSuffix + source.Mid(dot);
  CStringW hashVariant = source + L"#" + language;
  // Items of a bank volume have no folder beside the setup program: none of their variants is
  // tried.
  if (GLanguageSuffix.IsEmpty())
  {
    // The first variant is the source itself, which the copy opens anyway (opening it here too
    // cost a plain file two more system calls): the other takes its place only where it is missing.
    if (setup._variantFiles.CanOpenForRead(setup._platform, setup._setupFolder + hashVariant) &&
        !setup._platform.PathExists(setup._setupFolder + source))
      source = hashVariant;
  }
  else if (setup._variantFiles.CanOpenForRead(setup._platform, setup._setupFolder + candidate))
    source = candidate;
  else if (setup._variantFiles.CanOpenForRead(setup._platform, setup._setupFolder + hashVariant))
    source = hashVariant;
  return true;
}

CStringW CopyDestination(const CSetupObject &setup, const CSetupFileItem &item, const CStringW &destination)
{
  CStringW base = item._baseFolder.IsEmpty() ? setup._installFolder : item._baseFolder;
  if (destination.GetAt(0) == L'\\')
  {
    // Every trailing separator goes, a drive root's too: the destination brings its own.
    int end = base.GetLength();
    while (end > 0 && IsPathSeparator(base.GetAt(end - 1))) --end;
    return base.Left(end) + destination;
  }
  CStringW folder;
  EnsureTrailingBackslash(folder, base);
  return folder + destination;
}

namespace
{
/// Puts `item` back at the head of the list until the worker has ended: StepCopy.
int WaitForCopyEnd(CSetupObject &setup, std::unique_ptr<CSetupFileItem> item)
{
  if (item) setup._fileItems.InsertAt(0, std::move(item));
  setup.Copier().SetWaitsForEnd(true);
  return StepCopy;
}

/// Takes the next item of the list and hands it to the worker, or expands it, or passes it by;
/// `running` when the worker still copies the item before. The copies before wait meanwhile,
/// unless the item looks at them: a condition that names an installed file, the same
/// destination, or another disc.
int CopyNextItem(CSetupObject &setup, bool running)
{
  if (setup._fileItems.IsEmpty())
  {
    if (running) return WaitForCopyEnd(setup, nullptr);
    return setup.PlaceWrittenCopies() ? StepCopyEnd : StepCopy;
  }

  // The step owns the item from here; it is deleted when the step returns, or goes back to the
  // head of the list when the copy before it could not be put in place first.
  std::unique_ptr<CSetupFileItem> item = setup._fileItems.Detach(0);
  // The disc is changed, and asked for, only once the worker has stopped reading the one in use.
  if (running && item->_disc != setup._currentDisc) return WaitForCopyEnd(setup, std::move(item));
  int disc = UseDiscOf(setup, *item);
  if (disc != ResultOK)
  {
    setup.WorsenResult(disc);
    return StepResult;
  }
  if (item->_isFolder)
  {
    // Its files take its place at the head of the list; the next calls copy them.
    int position = 0;
    setup.ExpandFolderItem(item->_logNames, SourceRoot(setup), item->_source, item->_destination, item->_disc,
      position, item->_condition, item->_baseFolder);
    return StepCopy;
  }
  CStringW source = item->_source, destination = item->_destination;
  if (!ChooseLanguageVariant(setup, source, destination)) return StepCopy;
  CStringW path = CopyDestination(setup, *item, destination);
  if (running && (!item->_condition.IsEmpty() || setup.Copier().CopiesTo(path))) return WaitForCopyEnd(setup, std::move(item));
  if ((!item->_condition.IsEmpty() || setup._transaction.WaitsForPlace(path)) && !setup.PlaceWrittenCopies())
  {
    setup._fileItems.InsertAt(0, std::move(item));
    return StepCopy;
  }
  if (!setup.CheckCondition(item->_condition, item->_baseFolder)) return StepCopy;
  if (!setup.BeginCopyItem(path, source, *item))
  {
    setup.WorsenResult(ResultError);
    return StepResult;
  }
  return StepCopy;
}
} // namespace

int RunCopyStep(CSetupObject &setup)
{
  CopyWorker &worker = setup.Copier();
  if (worker.StepWaits()) return StepCopy;
  bool running = worker.IsRunning();
  if (!running)
  {
    worker.SetWaitsForEnd(false);
    worker.RethrowEnd();
  }
  setup._transaction.TakeWritten();
  CStringW error;
  bool failed = !running && worker.Error(error);
  // Before the box of a copy that failed, what the worker wrote whole takes its place: the
  // player's answer concerns the file that failed, after them. Otherwise the next item goes to
  // the worker first, and the copies are put in place while it writes.
  if (failed) setup.PlaceWrittenCopies();
  // A copy that could not be put in place is reported once the worker has ended.
  if (!setup._transaction.PlaceFailure().IsEmpty())
    return running ? WaitForCopyEnd(setup, nullptr) : AfterPlaceError(setup);
  if (failed) return AfterCopyError(setup, error);
  if (!running && setup.StartNextCopy()) return StepCopy;
  int next = CopyNextItem(setup, running);
  // A failure ends the copy step while the worker may still write the item before: it stops
  // before the rollback begins.
  if (next != StepCopy && running) worker.Stop();
  // While the worker writes the next item, the one before takes its place.
  if (next != StepCopy) return next;
  if (setup._beforePlacing) setup._beforePlacing();
  setup.PlaceWrittenCopies();
  return next;
}
