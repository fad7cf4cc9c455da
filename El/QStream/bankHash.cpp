// QFBank: the bank's digests (stored hash, names, content) and the digests its signatures cover.
#include "El/QStream/qFBank.hpp"

#include <algorithm>
#include <cstring>

#include "El/QStream/bankFormat.hpp"
#include "El/QStream/plainFile.hpp"
#include "El/QStream/qFStream.hpp"
#include "Es/Profiler/profiler.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "Es/Strings/formatText.hpp"

namespace
{
/// Extensions (after the last '.' of an entry's file name, compared ignoring case) whose data
/// the content digest leaves out: common image and sound formats, then the engine's models,
/// textures (two formats), materials, mouth-animation data, sounds, animations, fonts and
/// worlds. Signer and checker use this same table.
const char *const ExcludedExtensions[] = {
  "jpg", "png", "wav", "ogg", "mdl", "tex", "txc", "mat", "lip", "snd", "anm", "fnt", "wld",
};

/// What the content digest hashes when no entry has hashable data (7 bytes).
constexpr char EmptyContentMarker[] = "<empty>";
static_assert(sizeof(EmptyContentMarker) - 1 == 7, "the marker is 7 bytes");

/// Size of a hashing read.
constexpr int HashChunk = 4096;

const ProfilerCounterHandle &GHashCounter()
{
  static ProfilerCounterHandle counter(TimingProfiler, "GHash", "*");
  return counter;
}

bool IsExcluded(const char *name)
{
  const char *file = std::strrchr(name, '\\');
  const char *dot = std::strrchr(file ? file : name, '.');
  if (!dot) return false;
  for (const char *extension : ExcludedExtensions)
    if (AsciiEqualsNoCase(dot + 1, extension)) return true;
  return false;
}

/// SHA-1 of `first`, `second` and the text `tail`.
bool HashOfParts(ByteArray &out, const ByteArray &first, const ByteArray &second, const RString &tail)
{
  Sha1Calculator sha;
  sha.Add(first.Data(), first.Size());
  sha.Add(second.Data(), second.Size());
  sha.Add(tail.Data(), tail.GetLength());
  return sha.GetResult(out);
}
} // namespace

bool QFBank::GetDataRange(unsigned &dataStart, unsigned &dataEnd)
{
  struct Range
  {
    uint32_t start = 0x7FFFFFFF;
    uint32_t end = 0;
  } range;
  ForEach([](const QFBankEntry &entry, QFBankEntryMap *, void *context) {
    Range &r = *static_cast<Range *>(context);
    r.start = std::min(r.start, entry.startOffset);
    // An entry may claim data past 4 GB: its end is held at the last offset.
    uint64_t end = std::min<uint64_t>(uint64_t(entry.startOffset) + entry.dataSize, 0xFFFFFFFFu);
    r.end = static_cast<uint32_t>(std::max<uint64_t>(r.end, end));
  }, &range);
  dataStart = range.start;
  dataEnd = range.end;
  return dataEnd > 0;
}

bool QFBank::GetStoredHash(ByteArray &out)
{
  unsigned dataStart = 0, dataEnd = 0;
  if (!GetDataRange(dataStart, dataEnd) || !_loaded || !_buffer) return false;
  // A stored hash is exactly one SHA-1 digest after the order byte; other trailers are no hash
  // (and are never read into memory whatever size they claim).
  int64_t size = int64_t(_buffer->GetSize()) - dataEnd - BankFormat::OrderByteSize;
  if (size != BankFormat::HashSize || !out.Resize(BankFormat::HashSize)) return false;
  return ReadData(dataEnd + BankFormat::OrderByteSize, out.Data(), BankFormat::HashSize, "stored hash") ==
         BankFormat::HashSize;
}

bool QFBank::HashNames(ByteArray &out)
{
  AutoArray<const char *> names;
  ForEach([](const QFBankEntry &entry, QFBankEntryMap *, void *context) {
    if (entry.dataSize > 0) static_cast<AutoArray<const char *> *>(context)->Append(entry.name.Data());
  }, &names);
  std::sort(names.begin(), names.end(), [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
  Sha1Calculator sha;
  for (const char *name : names) sha.Add(name, static_cast<int>(std::strlen(name)));
  return sha.GetResult(out);
}

void QFBank::GetHashRanges(AutoArray<QFBankHashRange> &out)
{
  out.Clear();
  ForEach([](const QFBankEntry &entry, QFBankEntryMap *, void *context) {
    if (entry.dataSize > 0 && !IsExcluded(entry.name.Data()))
      static_cast<AutoArray<QFBankHashRange> *>(context)->Append(QFBankHashRange{entry.startOffset, entry.dataSize});
  }, &out);
  // A total order: the digest must not follow the entry map's order, which changes per run.
  std::sort(out.begin(), out.end(), [](const QFBankHashRange &a, const QFBankHashRange &b) {
    return a.start != b.start ? a.start < b.start : a.size < b.size;
  });
}

void QFBank::HashRange(Sha1Calculator &sha, QIStream &in, unsigned offset, unsigned size)
{
  in.Seek(offset);
  char chunk[HashChunk];
  while (size > 0 && !in.Fail() && !in.Eof())
  {
    int read = in.Read(chunk, static_cast<int>(std::min<unsigned>(size, HashChunk)));
    sha.Add(chunk, read);
    size -= static_cast<unsigned>(read);
  }
}

bool QFBank::HashContent(ByteArray &out)
{
  AutoArray<QFBankHashRange> ranges;
  GetHashRanges(ranges);
  Sha1Calculator sha;
  if (ranges.Size() == 0 || !_buffer)
    sha.Add(EmptyContentMarker, static_cast<int>(sizeof(EmptyContentMarker) - 1));
  else
  {
    QIStreamDataSource in;
    in.Init(_buffer, 0, -2);
    for (const QFBankHashRange &range : ranges) HashRange(sha, in, range.start, range.size);
  }
  return sha.GetResult(out);
}

bool QFBank::GHash(ByteArray &out, int signatureVersion, int level)
{
  ProfilerScope scope(GHashCounter(), GHashCounter().IsEnabled());
  if (scope.IsActive()) scope.SetText(FormatText("%s level=%d, sigVer=%d", _prefix.Data(), level, signatureVersion));
  if (level < 0 || level > 2) return false;
  if (signatureVersion == 1) return GetStoredHash(out);
  if (signatureVersion != 2) return false;
  ByteArray first, names;
  bool haveFirst = level == 2 ? HashContent(first) : GetStoredHash(first);
  return haveFirst && HashNames(names) && HashOfParts(out, first, names, _prefix);
}

bool QFBank::TestGHash(ByteArray &stored, ByteArray &level0, ByteArray &level2, void (*report)(const RString &text))
{
  int size = PlainFileSize(_openName);
  QIFStream file;
  file.Open(_openName);
  bool read = size >= BankFormat::HashSize && stored.Resize(BankFormat::HashSize);
  if (read)
  {
    file.Seek(static_cast<uint32_t>(size - BankFormat::HashSize));
    read = file.Read(stored.Data(), BankFormat::HashSize) == BankFormat::HashSize;
  }
  int error = !read ? 0x10 : !GHash(level0, 2, 0) ? 0x20 : !GHash(level2, 2, 2) ? 0x22 : 0;
  if (error == 0) return true;
  report(FormatText("Hash of %s not loaded. Error 0x%x. Test FAILED!", _openName.Data(), error));
  return false;
}
