// QIFStreamB and the path-level operations: a path is an entry of the bank that owns it, or a plain file.
#include "El/QStream/qFStreamB.hpp"

#include <algorithm>
#include <climits>
#include <functional>

#include "El/QStream/bankFormat.hpp"
#include "El/QStream/bankList.hpp"
#include "El/QStream/plainFile.hpp"
#include "Es/Profiler/profiler.hpp"

bool GBanksEnabled = false;

namespace
{
const ProfilerCounterHandle &AutoOpenCounter()
{
  // A function-local static, so one counter is made on first use and every AutoOpen call shares
  // it.
  static ProfilerCounterHandle counter(TimingProfiler, "qfAOp", "file");
  return counter;
}

/// The listed bank that owns `path` (only with GBanksEnabled), and the rest of the path
/// after its prefix; null when none does.
QFBank *OwnerOf(const char *path, const char *&rest)
{
  rest = path;
  if (!GBanksEnabled) return nullptr;
  QFBank *bank = GBankList.FindBank(path);
  // The rest points into the same string, just past the prefix: with prefix "data\" (5
  // characters), "data\a.txt" leaves "a.txt".
  if (bank) rest = path + bank->GetPrefix().GetLength();
  return bank;
}

/// Whether `filter` refuses `bank`; the refusal of an existing entry is logged.
bool Refused(const QFBankFilter *filter, QFBank *bank, const char *rest, const char *path)
{
  if (!filter || filter->CanUseBank(bank)) return false;
  // Only a refused bank that really holds the entry is logged; refusals for paths it lacks stay
  // silent.
  if (bank->FileExists(rest)) FrameLogText("FileExist %s: access denied", path);
  return true;
}

int ClampToInt(uint32_t value)
{
  // Sizes above INT_MAX stop at INT_MAX instead of turning negative: 0xFFFFFFFF gives 2147483647.
  return static_cast<int>(std::min<uint32_t>(value, INT_MAX));
}
} // namespace

void QIFStreamB::OpenInBank(QFBank &bank, const char *name)
{
  // Size 0xFFFFFFFF asks the bank for the whole entry, and the stream then spans the whole
  // returned buffer.
  Init(bank.GetFileBuffer(name, 0, 0xFFFFFFFFu), 0, -2);
}

void QIFStreamB::OpenPointer(const CountedRef<QFBankPointer> &pointer)
{
  // A null pointer becomes an empty buffer, so the stream fails the same way as when a buffer
  // cannot be opened.
  Init(pointer ? pointer->OpenBuffer() : CountedRef<IFileBuffer>(), 0, -2);
}

void QIFStreamB::AutoOpen(const char *path, unsigned start, unsigned size)
{
  // The scope is timed only while the counter is enabled.
  ProfilerScope scope(AutoOpenCounter(), AutoOpenCounter().IsEnabled());
  Init(OpenFileBufferThroughBanks(path, start, size), 0, -2);
}

bool FileExist(const char *path, const QFBankFilter *filter)
{
  const char *rest;
  QFBank *bank = OwnerOf(path, rest);
  if (!bank) return PlainFileExists(path);
  if (Refused(filter, bank, rest, path)) return false;
  if (bank->FileExists(rest)) return true;
  // The disk is searched only when the bank lacks the entry.
  return GPlainFilesOverride && PlainFileExists(path);
}

int GetFileTimeStamp(const char *path, const QFBankFilter *filter)
{
  const char *rest;
  QFBank *bank = OwnerOf(path, rest);
  if (!bank) return PlainFileTimestamp(path);
  if (Refused(filter, bank, rest, path)) return 0;
  const QFBankEntry &entry = bank->FindEntry(rest);
  // A replaced entry reports the disk file's time, not the time stored in the bank.
  if (!entry.IsEmpty()) return entry.plainFile ? PlainFileTimestamp(path) : static_cast<int>(entry.timeStamp);
  return GPlainFilesOverride ? PlainFileTimestamp(path) : 0;
}

int GetBankFileSize(const char *path)
{
  const char *rest;
  QFBank *bank = OwnerOf(path, rest);
  if (!bank) return PlainFileSize(path);
  const QFBankEntry &entry = bank->FindEntry(rest);
  if (entry.IsEmpty()) return GPlainFilesOverride ? PlainFileSize(path) : 0;
  if (entry.plainFile) return PlainFileSize(path);
  // Example: a stored entry of 100 B reports 100, while a packed one reports its unpacked size
  // instead.
  return ClampToInt(entry.packingMethod != BankFormat::MethodStored ? entry.unpackedSize : entry.dataSize);
}

bool IsFileInBank(const char *path)
{
  const char *rest;
  QFBank *bank = OwnerOf(path, rest);
  if (!bank) return false;
  const QFBankEntry &entry = bank->FindEntry(rest);
  // Without GPlainFilesOverride a replaced entry still counts as in the bank.
  return !entry.IsEmpty() && !(entry.plainFile && GPlainFilesOverride);
}

int CompareBankFilePositions(const char *a, const char *b)
{
  const char *restA, *restB;
  QFBank *bankA = OwnerOf(a, restA);
  QFBank *bankB = OwnerOf(b, restB);
  // Different banks, including one path without a bank, are ordered by address through std::less.
  // That order is fixed within a run, and only the sign of the result is used.
  if (bankA != bankB) return std::less<QFBank *>()(bankA, bankB) ? -1 : 1;
  if (!bankA) return 0;
  // Both offsets come from bankA because by now both paths have the same bank.
  uint32_t offsetA = bankA->GetFileOffset(restA), offsetB = bankA->GetFileOffset(restB);
  return offsetA < offsetB ? -1 : offsetA > offsetB ? 1 : 0;
}

CountedRef<IFileBuffer> OpenFileBufferThroughBanks(const char *path, unsigned start, unsigned size)
{
  const char *rest;
  if (QFBank *bank = OwnerOf(path, rest))
  {
    CountedRef<IFileBuffer> buffer = bank->GetFileBuffer(rest, start, size);
    // Without GPlainFilesOverride an entry the bank cannot give yields null instead of falling
    // back to the disk.
    if (buffer || !GPlainFilesOverride) return buffer;
    FrameLogText("File %s not in bank", path);
  }
  // A size beyond what an int holds means "to the end" (-1).
  int plainSize = size > static_cast<unsigned>(INT_MAX) ? -1 : static_cast<int>(size);
  return OpenFileBuffer(path, ClampToInt(start), plainSize);
}

CountedRef<QFBankPointer> GetBankPointer(const char *path, unsigned start, unsigned size)
{
  // Nothing is opened here; each OpenBuffer resolves the path again, so the banks and settings at
  // that moment decide.
  return new QFBankPointerToAny(path, start, size);
}

RString GetBankFilesInRange(FileHandle handle, unsigned from, unsigned to)
{
  for (int i = 0; i < GBankList.Size(); ++i)
    if (GBankList.Get(i)->IsOnHandle(handle)) return GBankList.Get(i)->ListFilesInRange(from, to);
  return RString();
}

CountedRef<IFileBuffer> QFBankPointerToAny::OpenBuffer()
{
  return OpenFileBufferThroughBanks(_path, _start, _size);
}

CountedRef<QFBankPointer> QFBankPointerToAny::SubRange(unsigned start, unsigned size) const
{
  // Example: with (start 10, size 100), SubRange(30, 200) gives (40, 70) and SubRange(150, 20)
  // gives (110, 0). Cutting start first keeps _size - start from wrapping.
  start = std::min(start, _size);
  return new QFBankPointerToAny(_path, _start + start, std::min(_size - start, size));
}
