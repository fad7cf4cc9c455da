// The copy worker's work: one file item, from a plain file, a bank volume entry or a resource to
// its destination, in blocks of 256 KB with the CRC-32 and the progress counter.
#include <cstdio>
#include <memory>
#include <utility>

#include "El/QStream/qFStreamB.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/Copy/copySource.hpp"
#include "Setup/Setup/Copy/copyWorker.hpp"
#include "Setup/Setup/Copy/openVolumeBank.hpp"
#include "Setup/Setup/Copy/writtenCopy.hpp"
#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/fileCompanions.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"

namespace
{
/// Copies of a plain file made while its CRC differs from the CRC list's.
constexpr int PlainFileAttempts = 10;

/// The item the worker copies, and its own temporary file.
struct CopyJob : CopyItemState
{
  CStringW temp; ///< the file the copy writes, put in place of `destination` when whole
};

/// Where the copy of one item reports to, and what it reads of the setup.
struct ItemCopy
{
  CSetupObject &setup; ///< the transaction, the module, the volume table, the silent flag
  CopyWorker &worker;  ///< progress, the stop request, the failure
};

/// How a run of blocks ended.
enum class BlocksResult
{
  End,         ///< the source had no more bytes
  Stopped,     ///< the step machine asked the worker to stop
  ReadFailed,  ///< the source could not be read or its data were damaged
  WriteFailed, ///< the destination took fewer bytes than given
};

/// The worker's error text: the localized text of `key` with "%1" := `argument`, followed on
/// a line of its own by the system's `reason` when there is one.
void SetCopyError(CopyWorker &worker, const wchar_t *key, const CStringW &argument, bool retryAllowed,
  const CStringW &reason = CStringW())
{
  CStringW text;
  FormatMessage1(text, Localize(key), argument);
  if (!reason.IsEmpty()) text += L"\n" + reason;
  worker.Fail(text, retryAllowed);
}

/// Copies `input` to `output` block by block, feeding `crc` and counting the bytes in
/// `fileBytes` and in the worker's counter.
BlocksResult CopyBlocks(CopyWorker &worker, ICopyInput &input, DestinationFile &output, CCrc32 &crc, char *block,
  int64_t &fileBytes)
{
  for (;;)
  {
    int read = input.Read(block, CopyBlockBytes);
    if (read < 0) return BlocksResult::ReadFailed;
    if (read == 0) return BlocksResult::End;
    crc.Update(block, static_cast<size_t>(read));
    // A block the destination did not take counts nowhere: the bytes of a failed copy are
    // taken back from the counter as the file's count.
    if (!output.Write(block, static_cast<size_t>(read))) return BlocksResult::WriteFailed;
    fileBytes += read;
    if (worker.AddBytes(read)) return BlocksResult::Stopped;
  }
}

/// Leaves `copy`, written whole and checked, for the steps' thread to put in place.
void LeaveToPlace(CSetupObject &setup, std::shared_ptr<WrittenCopy> copy, int64_t bytes)
{
  copy->bytes = bytes;
  setup._transaction.Written(std::move(copy));
}

/// Puts a damaged copy in place at once: its error follows, and the user may ignore it. False,
/// with the copy error set and the copy deleted, when the file there cannot be moved (in use).
bool PutDamagedInPlace(ItemCopy &at, WrittenCopy &copy)
{
  CStringW reason;
  if (PutInPlace(at.setup._transaction, copy, at.setup._silent, reason) == RenameResult::Done) return true;
  copy.output.Close();
  DeleteCopyFile(copy.temp);
  SetCopyError(at.worker, L"SETUP_STR_ERR_CREATE_FILE", copy.destination + copy.suffix, true, reason);
  return false;
}

/// Takes the bytes of a copy that did not count back from the progress counter.
void TakeBack(CopyWorker &worker, int64_t &fileBytes)
{
  worker.TakeBackBytes(fileBytes);
  fileBytes = 0;
}

/// A plain source file, copied again while its CRC differs from the list's (at most
/// PlainFileAttempts copies).
void CopyPlainFile(ItemCopy &at, const CopyJob &job, char *block, int64_t &fileBytes)
{
  RString source = WideToUtf8(job.source);
  CCrc32 crc;
  for (int attempt = 1; attempt <= PlainFileAttempts; ++attempt)
  {
    crc.Reset();
    SourceFileReader input;
    if (!input.Open(source))
    {
      SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_READ", job.source, true);
      return;
    }
    auto copy = std::make_shared<WrittenCopy>(job.destination, job.temp, CStringW(), job.heldEarlier);
    DestinationFile &output = copy->output;
    if (!output.Open(job.temp, job.administratorsOnly))
    {
      SetCopyError(at.worker, L"SETUP_STR_ERR_CREATE_FILE", job.destination, true, output.Reason());
      return;
    }
    BlocksResult result = CopyBlocks(at.worker, input, output, crc, block, fileBytes);
    input.Close();
    bool crcMatches = !job.hasExpectedCrc || crc.GetValue() == job.expectedCrc;
    if (result == BlocksResult::End && crcMatches)
    {
      LeaveToPlace(at.setup, std::move(copy), fileBytes);
      return;
    }
    // The last copy takes the file's place even when damaged: the user may ignore the error.
    if (result == BlocksResult::End && attempt == PlainFileAttempts && !PutDamagedInPlace(at, *copy))
    {
      TakeBack(at.worker, fileBytes);
      return;
    }
    bool closed = output.Close();
    // A copy that failed does not count: a retry counts its bytes again.
    if (result == BlocksResult::ReadFailed || result == BlocksResult::WriteFailed || !closed) TakeBack(at.worker, fileBytes);
    if (result != BlocksResult::End || !closed) DeleteCopyFile(job.temp);
    if (result == BlocksResult::ReadFailed)
    {
      SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_READ", job.source, true);
      return;
    }
    if (result == BlocksResult::WriteFailed || !closed)
    {
      SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_WRITE", job.destination, true, output.Reason());
      return;
    }
    if (result == BlocksResult::Stopped) return;
    FrameLogText("CRC-32 of %s is %08X, expected %08X (copy %d of %d)", source.Data(), crc.GetValue(),
      job.expectedCrc, attempt, PlainFileAttempts);
    TakeBack(at.worker, fileBytes);
  }
  SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_CRC", job.destination, true);
}

/// The file of a bank volume that lies beside the module: the module path without its
/// extension, then the volume number in two or more digits and ".bin".
RString VolumeFileName(const RString &modulePath, int volume)
{
  RString stem(modulePath.Data(), static_cast<int>(FileExtensionPart(modulePath) - modulePath.Data()));
  char number[16];
  std::snprintf(number, sizeof(number), "%02d.bin", volume);
  return stem + number;
}

/// The entry `name` of bank volume `volume`: a region of the module when the volume table
/// lists it, else the volume's own file, opened through `banks` (which keeps the volume open
/// for the next item). `bankName` names the bank file for messages; the input is null when
/// the bank or the entry cannot be read.
std::unique_ptr<ICopyInput> OpenVolumeEntry(COpenVolumeBank &banks, CVolumeTable &volumes, const RString &modulePath,
  int volume, const RString &name, RString &bankName)
{
  volumes.Select(volume);
  bankName = volumes.selectedSize ? modulePath : VolumeFileName(modulePath, volume);
  QFBank *bank = banks.Open(bankName, volumes.selectedStart, volumes.selectedSize);
  if (!bank || bank->FindEntry(name).IsEmpty()) return nullptr;
  // A stored entry (decoded or not) is read straight from the volume's file in whole blocks:
  // the bank's streams read it page by page, a system call for every 4 KB.
  if (std::unique_ptr<ICopyInput> direct = banks.OpenStoredEntry(name)) return direct;
  auto entry = std::make_unique<QIFStreamB>();
  entry->OpenInBank(*bank, name);
  if (entry->Fail()) return nullptr;
  return std::make_unique<StreamCopyInput>(std::move(entry), name);
}

/// A bank entry or a resource, decoded when its name ends in ".gz" or ".xz".
void CopyVolumeItem(ItemCopy &at, COpenVolumeBank &volumeBank, const CopyJob &job, const RString &modulePath, CVolumeTable &volumes,
  char *block, int64_t &fileBytes)
{
  RString name = WideToAnsi(job.sourceName);
  int volume = static_cast<signed char>(job.volume);
  RString bankName = modulePath;
  std::unique_ptr<ICopyInput> input;
  if (volume > 0)
    input = OpenVolumeEntry(volumeBank, volumes, modulePath, volume, name, bankName);
  else if (volume == 0)
  {
    int size = 0;
    if (const void *bytes = at.setup._platform.LoadSetupResource(at.setup._dataModulePath, name, size))
      input = std::make_unique<StreamCopyInput>(std::make_unique<QIStrStream>(bytes, size), name);
  }
  CStringW suffix = L" (" + Utf8ToWide(bankName) + L")";
  if (!input)
  {
    volumeBank.Close();
    SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_READ", job.source + suffix, false);
    return;
  }
  auto copy = std::make_shared<WrittenCopy>(job.destination, job.temp, suffix, job.heldEarlier);
  DestinationFile &output = copy->output;
  if (!output.Open(job.temp, job.administratorsOnly))
  {
    SetCopyError(at.worker, L"SETUP_STR_ERR_CREATE_FILE", job.destination + suffix, true, output.Reason());
    return;
  }
  CCrc32 crc;
  BlocksResult result = CopyBlocks(at.worker, *input, output, crc, block, fileBytes);
  input.reset();
  bool crcMatches = !job.hasExpectedCrc || crc.GetValue() == job.expectedCrc;
  if (result == BlocksResult::End && crcMatches)
  {
    LeaveToPlace(at.setup, std::move(copy), fileBytes);
    return;
  }
  // A volume that failed is opened afresh for the next item or a retry: the user may have
  // mended it in between.
  volumeBank.Close();
  // A damaged item takes the file's place too: the user may ignore the error.
  if (result == BlocksResult::End && !PutDamagedInPlace(at, *copy))
  {
    TakeBack(at.worker, fileBytes);
    return;
  }
  bool closed = output.Close();
  if (result == BlocksResult::ReadFailed || result == BlocksResult::WriteFailed || !closed) TakeBack(at.worker, fileBytes);
  if (result != BlocksResult::End) DeleteCopyFile(job.temp);
  if (result == BlocksResult::ReadFailed)
    SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_READ", job.source + suffix, true);
  else if (result == BlocksResult::WriteFailed || !closed)
    SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_WRITE", job.destination + suffix, true, output.Reason());
  else if (result == BlocksResult::End)
  {
    FrameLogText("CRC-32 of %s is %08X, expected %08X", name.Data(), crc.GetValue(), job.expectedCrc);
    TakeBack(at.worker, fileBytes);
    SetCopyError(at.worker, L"SETUP_STR_ERR_FILE_CRC", job.destination + suffix, true);
  }
}
} // namespace

namespace
{
/// The setup as the copy worker's host.
class SetupCopyHost final : public ICopyHost
{
public:
  explicit SetupCopyHost(CSetupObject &setup) : _setup(setup) {}
  void CopyItem(CopyWorker &worker, const CopyItemState &item, COpenVolumeBank &volumeBank, char *block) override;

private:
  CSetupObject &_setup;
};

void SetupCopyHost::CopyItem(CopyWorker &worker, const CopyItemState &item, COpenVolumeBank &volumeBank, char *block)
{
  CSetupObject &setup = _setup;
  CopyJob job{item, CStringW(CopyTempPath(item.destination).c_str())};
  if (setup._beforeCopy) setup._beforeCopy();
  RString modulePath = WideToUtf8(setup._dataModulePath.IsEmpty() ? setup._platform.ModuleFileName() : setup._dataModulePath);

  // Only one worker runs at a time, and only workers use the volume table: it is read on the
  // first copy without holding the lock over the file's input.
  bool volumesMissing = false;
  if (!setup._volumes.loaded)
  {
    setup._volumes.Load(modulePath);
    volumesMissing = setup._volumes.entries.Size() == 0 && setup.FileListHasVolumes() &&
      !FileOpensForRead(Utf8ToWide(VolumeFileName(modulePath, 1)));
  }
  CVolumeTable volumes = setup._volumes;

  ItemCopy at{setup, worker};
  int64_t fileBytes = 0;
  if (volumesMissing)
  {
    // Named with the folder it was looked for in: no table appended to the module, no first
    // volume beside it.
    CStringW firstVolume = Utf8ToWide(VolumeFileName(modulePath, 1));
    FrameLogError("File not found: %s (no volumes appended to %s)", WideToUtf8(firstVolume).Data(), modulePath.Data());
    CStringW missing;
    FormatMessage1(missing, Localize(L"SETUP_STR_ERR_FILE_NOT_FOUND"), firstVolume);
    worker.Fail(Localize(L"SETUP_STR_BIN_FILE_NOT_FOUND") + L"\n" + missing, false);
  }
  else if (job.volume == VolumePlainFile)
    CopyPlainFile(at, job, block, fileBytes);
  else
    CopyVolumeItem(at, volumeBank, job, modulePath, volumes, block, fileBytes);
}
} // namespace

CopyWorker &CSetupObject::Copier()
{
  if (!_copier)
    _copier = CopierOwner(new CopyWorker(std::make_unique<SetupCopyHost>(*this), _transaction.Lock()),
      [](CopyWorker *worker) { delete worker; });
  return *_copier;
}
