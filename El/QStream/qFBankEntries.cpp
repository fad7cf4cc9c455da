// QFBank: entry lookup, entry buffers (stored windows, decoded entries, plain files) and listings.
#include "El/QStream/qFBank.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "El/QStream/bankEncryption.hpp"
#include "El/QStream/bankFormat.hpp"
#include "El/QStream/bankLog.hpp"
#include "El/QStream/fileBufferLzss.hpp"
#include "El/QStream/fileBufferRegion.hpp"
#include "El/QStream/fileServer.hpp"
#include "El/QStream/plainFile.hpp"
#include "El/QStream/qStreamDataSource.hpp"
#include "El/QStream/ssCompress.hpp"
#include "Es/Strings/asciiNoCase.hpp"

using namespace BankFormat;

namespace
{
/// Size of the lookup buffer of FindEntry (1023 chars and the terminator).
constexpr int LookupBuffer = 1024;
/// LZSS produces at most 144 bytes from 17 coded ones (a flag byte and eight 18-byte
/// matches): a larger unpacked size cannot come from the entry's data.
constexpr uint64_t MaxLzssExpansion = 9;
/// Packed entries up to this plain size are decoded whole when they are opened (readers may
/// jump around in them freely, and damage is found at once); larger ones are decoded as they
/// are read, so their memory does not grow with their size.
constexpr uint32_t DecodeWholeUpTo = 1u << 20;

const RString NoProperty;
} // namespace

const QFBankEntry &QFBank::FindEntry(const char *name) const
{
  char key[LookupBuffer];
  StrCopyLimited(key, name, sizeof(key));
  for (char *c = key; *c; ++c) *c = AsciiToLower(*c);
  return *_entries.Find(key);
}

uint32_t QFBank::GetFileOffset(const char *name) const
{
  return FindEntry(name).startOffset;
}

bool QFBank::FileExists(const char *name)
{
  return Load() && !FindEntry(name).IsEmpty();
}

bool QFBank::FileExistsWithPrefix(const char *path)
{
  if (!AsciiStartsWithNoCase(path, _prefix)) return false;
  return FileExists(path + _prefix.GetLength());
}

const RString &QFBank::GetProperty(const RString &name) const
{
  for (const QFBankProperty &property : _properties)
    if (AsciiEqualsNoCase(property.name, name)) return property.value;
  return NoProperty;
}

CountedRef<IFileBuffer> QFBank::Window(IFileBuffer *buffer, unsigned start, unsigned size)
{
  unsigned total = static_cast<unsigned>(buffer->GetSize());
  start = std::min(start, total);
  size = std::min(size, total - start);
  return MakeSubBuffer(buffer, static_cast<int>(start), static_cast<int>(size));
}

CountedRef<IFileBuffer> QFBank::GetFileBuffer(const char *name, unsigned start, unsigned size)
{
  if (!Load()) return CountedRef<IFileBuffer>();
  if (_log) _log->LogFile(name);
  const QFBankEntry &entry = FindEntry(name);
  if (entry.IsEmpty()) return CountedRef<IFileBuffer>();
  if (entry.plainFile)
  {
    CountedRef<IFileBuffer> file = new FileBufferRegion(_prefix + name);
    if (!file->IsError()) return Window(file, start, size);
  }
  if (entry.packingMethod != MethodStored && entry.packingMethod != MethodCompressed &&
      entry.packingMethod != MethodEncrypted)
  {
    FrameError("Unknown compression manager");
    return CountedRef<IFileBuffer>();
  }
  // The entry's data must lie inside the bank: a bank cut short has no data to serve.
  if (uint64_t(entry.startOffset) + entry.dataSize > static_cast<uint64_t>(_buffer->GetSize()))
  {
    FrameReportWarning("Data file read error (%s, %s).", name, _openName.Data());
    return CountedRef<IFileBuffer>();
  }
  if (entry.packingMethod == MethodStored)
  {
    start = std::min(start, entry.dataSize);
    size = std::min(size, entry.dataSize - start);
    return new FileBufferSub(_buffer, static_cast<int>(entry.startOffset + start), static_cast<int>(size));
  }
  CountedRef<IFileBuffer> decoded = DecodeEntry(name, entry);
  if (!decoded) return decoded;
  if (start > 0 || size < entry.unpackedSize) return Window(decoded, start, size);
  return decoded;
}

CountedRef<IFileBuffer> QFBank::DecodeEntry(const char *name, const QFBankEntry &entry)
{
  // A coded entry needs its decoder: without one, nothing is allocated for the size it claims.
  CountedRef<IFilebankEncryption> decoder;
  if (entry.packingMethod == MethodEncrypted) decoder = FindBankEncryption(GetProperty(PropertyEncryption), 0);
  bool fits = entry.unpackedSize <= static_cast<uint32_t>(INT_MAX) && (entry.packingMethod != MethodEncrypted || decoder);
  if (entry.packingMethod == MethodCompressed)
    fits = fits && entry.unpackedSize <= MaxLzssExpansion * entry.dataSize;
  if (fits && entry.packingMethod == MethodCompressed && entry.unpackedSize > DecodeWholeUpTo)
    return new FileBufferLzss(new FileBufferSub(_buffer, static_cast<int>(entry.startOffset), static_cast<int>(entry.dataSize)),
      static_cast<int>(entry.unpackedSize), name, _prefix);
  CountedRef<FileBufferMemory> decoded;
  if (fits) decoded = new FileBufferMemory(static_cast<int>(entry.unpackedSize));
  bool done = false;
  if (decoded && decoded->GetSize() == static_cast<int>(entry.unpackedSize))
  {
    // The packed data are decoded straight from the bank's pages: no copy of them is made.
    QIStreamDataSource packed;
    packed.Init(_buffer, static_cast<int>(entry.startOffset), static_cast<int>(entry.dataSize));
    if (entry.packingMethod == MethodCompressed)
    {
      std::unique_ptr<SSCompress> lzss(new SSCompress);
      done = lzss->Decode(decoded->GetWritableData(), decoded->GetSize(), packed);
    }
    else
      done = decoder->Decode(decoded->GetWritableData(), decoded->GetSize(), packed);
  }
  if (done) return decoded.GetRef();
  FrameLogError("Error decoding %s from %s", name, _prefix.Data());
  return CountedRef<IFileBuffer>();
}

int QFBank::ReadData(unsigned offset, void *out, int count, const char *entryName)
{
  QIStreamDataSource in;
  in.Init(_buffer, 0, -2);
  in.Seek(offset);
  int read = in.Read(out, count);
  if (read < count) FrameReportWarning("Data file read error (%s, %s).", entryName, _openName.Data());
  return read;
}

void QFBank::ForEach(QFBankEntryCallback callback, void *context)
{
  Load();
  _entries.ForEachItem([callback, context](QFBankEntry &entry, QFBankEntryMap *entries, void *) {
    callback(entry, entries, context);
  });
}

void QFBank::GetEntriesInBankOrder(AutoArray<const QFBankEntry *> &out)
{
  out.Clear();
  Load();
  _entries.ForEachItem([](QFBankEntry &entry, QFBankEntryMap *, void *list) {
    static_cast<AutoArray<const QFBankEntry *> *>(list)->Append(&entry);
  }, &out);
  std::sort(out.begin(), out.end(), [](const QFBankEntry *a, const QFBankEntry *b) { return a->headerIndex < b->headerIndex; });
}

RString QFBank::ListFilesInRange(unsigned from, unsigned to) const
{
  int n = _index.Size();
  if (!_loaded || n == 0) return RString();
  auto byStart = [](const QFBankEntry *entry, unsigned offset) { return entry->startOffset < offset; };
  int first = static_cast<int>(std::lower_bound(_index.begin(), _index.end(), from, byStart) - _index.begin());
  int last = static_cast<int>(std::lower_bound(_index.begin(), _index.end(), to, byStart) - _index.begin());
  std::string names;
  for (int i = std::max(first - 1, 0); i <= std::min(last, n - 1); ++i)
  {
    const QFBankEntry &entry = *_index[i];
    if (from >= uint64_t(entry.startOffset) + entry.dataSize || entry.startOffset >= to) continue;
    if (!names.empty()) names += ',';
    names += entry.name.Data();
  }
  return RString(names.c_str());
}

void QFBank::MakePermanent()
{
  if (!_buffer)
  {
    FrameLogText("Permanent ignored for %s, not loaded", _openName.Data());
    return;
  }
  GFileServerFunctions->MakeHandlePermanent(_buffer->GetHandle());
}

int QFBank::GetBankFileTimestamp() const
{
  if (!_buffer || !_buffer->GetHandle()) return 0;
  return static_cast<int>(GFileServerFunctions->GetTimestamp(_buffer->GetHandle()));
}

bool QFBank::IsOnHandle(FileHandle handle) const
{
  return handle && _buffer && _buffer->GetHandle() == handle;
}
