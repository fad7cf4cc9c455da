// QFBank: reading the version header, its properties and the header list; the plain-file scan.
#include "El/QStream/qFBank.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "El/QStream/bankEncryption.hpp"
#include "El/QStream/bankFormat.hpp"
#include "El/QStream/fileFind.hpp"
#include "El/QStream/qStreamDataSource.hpp"
#include "Es/Strings/asciiNoCase.hpp"

using namespace BankFormat;

namespace
{
/// Largest plain size of a coded header list (its own size is not bounded by the bank's):
/// room for about a million headers.
constexpr int MaxCodedListSize = 64 * 1024 * 1024;

/// One header as read, before it becomes an entry.
struct RawHeader
{
  char name[NameStorage + 1]; ///< as stored, terminated
  uint32_t words[WordCount];  ///< in file order (HeaderWord)

  bool IsVersion() const
  {
    return words[WordMethod] == MethodVersion && words[WordTimeStamp] == 0 && words[WordDataSize] == 0;
  }
};

/// Reads one header. False when the data end inside it (before the name's zero byte, or in
/// its words): the list ends there. A name that reaches NameStorage bytes ends without its
/// zero byte being read, so the rest of a longer name is read as the words.
bool ReadRawHeader(QIStream &in, RawHeader &header)
{
  int length = 0;
  while (length < NameStorage)
  {
    int c = in.Get();
    if (c < 0)
    {
      header.name[0] = 0;
      return false;
    }
    if (c == 0) break;
    header.name[length++] = static_cast<char>(c);
  }
  header.name[length] = 0;
  for (uint32_t &word : header.words)
  {
    int value = 0;
    in.ReadInt(value);
    word = static_cast<uint32_t>(value);
  }
  return !in.Eof();
}

/// Reads a zero-terminated string; keeps at most PropertyStorage bytes and drops the rest.
RString ReadString(QIStream &in)
{
  char text[PropertyStorage + 1];
  int length = 0;
  for (int c = in.Get(); c > 0; c = in.Get())
    if (length < PropertyStorage) text[length++] = static_cast<char>(c);
  text[length] = 0;
  return RString(text);
}

/// Skips property pairs up to the empty name that ends them.
void SkipProperties(QIStream &in)
{
  while (!ReadString(in).IsEmpty()) ReadString(in);
}

/// Counts the headers from the read position up to the end of the list.
int CountHeaders(QIStream &in)
{
  int count = 0;
  RawHeader header;
  while (ReadRawHeader(in, header) && header.name[0]) ++count;
  return count;
}

/// The bucket count that keeps `count` entries within the map's fill limit.
int BucketsFor(int count)
{
  long long buckets = QFBankEntryMap::DefaultBucketCount;
  while (count > QFBankEntryMap::FillLimit * buckets) buckets = buckets * 2 + 1;
  return static_cast<int>(std::min<long long>(buckets, INT_MAX));
}

/// Entry name as the bank keeps it: lower case, '\' between folders.
void NormalizeName(char *name)
{
  for (; *name; ++name) *name = *name == '/' ? '\\' : AsciiToLower(*name);
}
} // namespace

void QFBank::ReadProperties()
{
  QIStreamDataSource in;
  in.Init(_buffer, 0, -2);
  RawHeader header;
  if (!ReadRawHeader(in, header) || header.name[0] || !header.IsVersion()) return;
  for (;;)
  {
    RString name = ReadString(in);
    if (name.IsEmpty()) break;
    RString value = ReadString(in);
    if (AsciiEqualsNoCase(name, PropertyPrefix))
      TakePrefixProperty(value);
    else
      _properties.Append(QFBankProperty{name, value});
  }
}

void QFBank::TakePrefixProperty(const RString &value)
{
  if (!_prefix.IsEmpty()) return; // a prefix set before the open wins
  RString prefix = value + "\\";
  // The prefix names a folder on disk whose files replace entries: it must stay below the
  // current folder.
  if (!IsContainedRelativePath(prefix))
  {
    FrameReportWarning("Bank %s: prefix '%s' ignored, it leads outside the current folder", _openName.Data(),
                       value.Data());
    return;
  }
  SetPrefix(prefix);
}

int QFBank::AddHeaders(QIStream &in, uint32_t dataStart)
{
  uint64_t offset = dataStart;
  int added = 0;
  RawHeader header;
  while (ReadRawHeader(in, header) && header.name[0])
  {
    uint32_t dataSize = header.words[WordDataSize];
    // Data past 4 GB cannot be in the bank (nor addressed): the entry is listed all the same,
    // with its start held at the last offset, and reading it fails as it does in a cut bank.
    if (offset + dataSize > 0xFFFFFFFFu)
      FrameReportWarning("Bank %s: entry %s of %u B at %llu B lies beyond 4 GB", _openName.Data(), header.name,
                         static_cast<unsigned>(dataSize), static_cast<unsigned long long>(offset));
    NormalizeName(header.name);
    QFBankEntry entry;
    entry.name = RStringBanked(header.name);
    entry.packingMethod = header.words[WordMethod];
    entry.unpackedSize = header.words[WordUnpackedSize];
    entry.timeStamp = header.words[WordTimeStamp];
    entry.dataSize = dataSize;
    entry.startOffset = static_cast<uint32_t>(std::min<uint64_t>(offset, 0xFFFFFFFFu));
    entry.headerIndex = _headerCount++;
    _entries.Insert(entry);
    offset += dataSize;
    ++added;
  }
  return added;
}

int QFBank::ReadHeaderList(QIStream &in)
{
  // The first pass finds the number of headers and where the data start; the second adds the
  // entries to a map sized for them.
  uint32_t listStart = static_cast<uint32_t>(in.TellG());
  int count = CountHeaders(in);
  uint32_t dataStart = static_cast<uint32_t>(in.TellG());
  if (count > 0) _entries.Rehash(BucketsFor(count));
  in.Seek(listStart);
  int added = AddHeaders(in, dataStart);
  in.Seek(dataStart);
  return added;
}

bool QFBank::ReadCodedHeaderList(QIStream &in, const RString &decoderName)
{
  int plainSize = -1, codedSize = -1;
  in.ReadInt(plainSize);
  in.ReadInt(codedSize);
  int rest = in.GetRest();
  if (in.Eof() || codedSize < 0 || codedSize > rest || plainSize < 0 || plainSize > MaxCodedListSize)
  {
    FrameReportWarning("Bank %s: coded header list of %d B (%d B coded) does not fit in the %d B that follow",
                       _openName.Data(), plainSize, codedSize, rest);
    return false;
  }
  std::unique_ptr<char[]> coded(new (std::nothrow) char[codedSize > 0 ? codedSize : 1]);
  if (!coded || in.Read(coded.get(), codedSize) < codedSize) return false;
  uint32_t dataStart = static_cast<uint32_t>(in.TellG());
  CountedRef<IFilebankEncryption> decoder = FindBankEncryption(decoderName, 0);
  if (!decoder) return false;
  std::unique_ptr<char[]> plain(new (std::nothrow) char[plainSize > 0 ? plainSize : 1]);
  QIStrStream codedIn(coded.get(), codedSize);
  if (!plain || !decoder->Decode(plain.get(), plainSize, codedIn)) return false;
  QIStrStream list(plain.get(), plainSize);
  AddHeaders(list, dataStart);
  return true;
}

bool QFBank::Load()
{
  if (!_locked)
  {
    FrameLogError("Cannot open bank %s that is not locked", _prefix.Data());
    return false;
  }
  if (_error) return false;
  if (_loaded) return true;
  _index.Clear();
  _entries.Clear(true);
  _headerCount = 0;
  if (!_buffer && !MakeFileBuffer()) return false;

  QIStreamDataSource in;
  in.Init(_buffer, 0, -2);
  RawHeader first;
  bool versioned = ReadRawHeader(in, first) && !first.name[0] && first.IsVersion();
  in.Seek(0);
  int added = ReadHeaderList(in);
  if (added == 0 && versioned)
  {
    SkipProperties(in);
    const RString &decoder = GetProperty(PropertyEncryption);
    if (!decoder.IsEmpty())
    {
      if (!ReadCodedHeaderList(in, decoder)) _entries.Clear(true);
    }
    else
      ReadHeaderList(in);
  }
  if (!versioned && _openCheck && !_openCheck(this, _context))
  {
    _entries.Clear(true);
    _error = true;
    return false;
  }

  // Where the data would end, and whether the bank's bytes reach there.
  uint64_t expectedEnd = static_cast<uint32_t>(in.TellG());
  _entries.ForEachItem([](QFBankEntry &entry, QFBankEntryMap *, void *context) {
    uint64_t &end = *static_cast<uint64_t *>(context);
    end = std::max(end, uint64_t(entry.startOffset) + entry.dataSize);
  }, &expectedEnd);
  in.Seek(static_cast<uint32_t>(std::min<uint64_t>(expectedEnd, 0xFFFFFFFFu)));
  uint32_t reached = static_cast<uint32_t>(in.TellG());
  if (reached < expectedEnd)
    FrameReportWarning("Data file too short '%s'. Expected %u B, got %u B", _openName.Data(),
                       static_cast<unsigned>(expectedEnd), reached);

  if (GPlainFilesOverride) ScanPlainFiles(_prefix, RString());
  RebuildIndex();
  _loaded = true;
  return true;
}

void QFBank::RebuildIndex()
{
  _index.Clear();
  _entries.ForEachItem([](QFBankEntry &entry, QFBankEntryMap *, void *context) {
    if (entry.dataSize > 0) static_cast<AutoArray<const QFBankEntry *> *>(context)->Append(&entry);
  }, &_index);
  // Sorted by start offset; of two entries at one offset (held at the last offset past 4 GB)
  // the one listed first in the bank stays, whatever the map's order in this run.
  std::sort(_index.begin(), _index.end(), [](const QFBankEntry *a, const QFBankEntry *b) {
    return a->startOffset != b->startOffset ? a->startOffset < b->startOffset : a->headerIndex < b->headerIndex;
  });
  const QFBankEntry **end = std::unique(_index.begin(), _index.end(), [](const QFBankEntry *a, const QFBankEntry *b) {
    return a->startOffset == b->startOffset;
  });
  _index.Resize(static_cast<int>(end - _index.begin()));
}

void QFBank::ScanPlainFiles(const RString &folder, const RString &sub)
{
  if (folder.IsEmpty()) return;
  RString path = folder + sub;
  if (path.GetLength() >= NameStorage) return; // deeper names cannot be entries
  FileFind find;
  for (bool found = find.StartPattern((path + "*.*").Data()); found; found = find.Next())
  {
    char name[NameStorage + 1];
    StrCopyLimited(name, find.GetName(), sizeof(name));
    NormalizeName(name);
    if (find.IsFolder())
    {
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) ScanPlainFiles(folder, sub + name + "\\");
      continue;
    }
    RString relative = sub + name;
    QFBankEntry *entry = _entries.Find(relative);
    if (QFBankEntryMap::IsNull(entry)) continue;
    entry->plainFile = true;
    FrameLogText("Plain file version of %s used", relative.Data());
    _plainFilesPresent = true;
  }
}
