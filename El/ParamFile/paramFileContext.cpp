// ParamFileContext: signature, version, names and varints of the binarized configuration format.
#include "El/ParamFile/paramFileContext.hpp"

#include <climits>
#include <cstdarg>

#include "El/ParamFile/paramClassSource.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramNameCache.hpp"
#include "El/ParamFile/paramReport.hpp"
#include "El/QStream/serializeBin.hpp"

namespace
{
/// Bytes left assumed when the input does not know its size.
constexpr int UnknownSizeLeft = INT_MAX;

/// Reads an int32 that must be there; -1 when the data ended under it.
int ReadWholeInt(SerializeBinStream &f)
{
  // Starts at -1 so that a transfer which stores nothing still yields the sentinel.
  int value = -1;
  f.TransferInt(value);
  // If the stream reached its end during the four-byte read, the answer is -1 whatever the
  // transfer stored, so callers see one value for truncated data.
  if (f.GetLoadStream()->Eof()) return -1;
  return value;
}

// Only 2, 3, 4, 7 and 8 pass. Versions 5 and 6, any other number, and the -1 from a truncated read
// all make ReadVersion fail.
bool IsReadableVersion(int version) { return version == 2 || version == 3 || version == 4 || version == 7 || version == 8; }
} // namespace

ParamFileContext::ParamFileContext(bool wholeTree) : _version(-1), _wholeTree(wholeTree), _trailingOffset(-1) {}

ParamFileContext::~ParamFileContext() = default;

// Casts the serializer's untyped slot without checking, so it relies on a transfer having put a
// ParamFileContext there, or on the slot being null.
ParamFileContext *ParamFileContext::Of(SerializeBinStream &f) { return static_cast<ParamFileContext *>(f.GetContext()); }

RString ParamFileContext::SourceName() const { return _source ? _source->GetDebugName() : RString("No source"); }

void ParamFileContext::StructureError(SerializeBinStream &f, const char *format, ...)
{
  char detail[512];
  va_list args;
  va_start(args, format);
  FormatLimitedV(detail, sizeof(detail), format, args);
  va_end(args);
  FrameReportError("Config %s: structure error: %s", SourceName().Data(), detail);
  // Only the first error code is kept: a later structure error is still reported but does not
  // overwrite, for example, ParamFileBadVersion.
  if (f.GetError() == 0) f.SetError(ParamFileStructure);
}

bool ParamFileContext::DataEnded(SerializeBinStream &f)
{
  QIStream *in = f.GetLoadStream();
  // With no load stream (saving), or with data still left, nothing has ended, so the answer is
  // false and nothing is reported.
  if (!in || !in->Eof()) return false;
  StructureError(f, "the data ends at offset %d", in->TellG());
  return true;
}

int ParamFileContext::BytesLeft(SerializeBinStream &f)
{
  QIStream *in = f.GetLoadStream();
  // An unknown size (0 or less) gives INT_MAX, so CountFits then accepts any non-negative count.
  if (!in || in->GetDataSize() <= 0) return UnknownSizeLeft;
  int left = in->GetRest();
  return left < 0 ? 0 : left;
}

bool ParamFileContext::CountFits(SerializeBinStream &f, int count, int minBytes, const char *what)
{
  int left = BytesLeft(f);
  // Dividing `left` instead of multiplying `count` cannot overflow. For example, count 300 with
  // minBytes 1 and 200 bytes left fails, and count -1 always fails. minBytes must be positive.
  if (count >= 0 && count <= left / minBytes) return true;
  StructureError(f, "%s %d at offset %d does not fit in the %d bytes left", what, count, f.TellG(), left);
  return false;
}

bool ParamFileContext::CheckSignature(SerializeBinStream &f)
{
  if (f.Version(ParamFileSignature)) return true;
  f.SetError(ParamFileNotBinarized);
  return false;
}

bool ParamFileContext::ReadVersion(SerializeBinStream &f)
{
  // A first word of 0 is skipped and the next word is the version. Any other first word is the
  // version itself. So the words 0, 8 and a lone 7 both parse.
  int version = ReadWholeInt(f);
  if (version == 0) version = ReadWholeInt(f);
  if (!IsReadableVersion(version))
  {
    FrameReportFailure("Bad version %d in ParamFile %s", version, SourceName().Data());
    f.SetError(ParamFileBadVersion);
    return false;
  }
  _version = version;
  if (version < ParamFileVersionCurrent) FrameLogText("Config %s uses old binary format %d - rebinarize", SourceName().Data(), version);

  // Reset so that versions 2 to 4 keep -1 and have no trailing section.
  _trailingOffset = -1;
  if (version == ParamFileVersionCurrent)
  {
    _trailingOffset = ReadWholeInt(f);
  }
  else if (version == 7)
  {
    int tableOffset = ReadWholeInt(f);
    _trailingOffset = ReadWholeInt(f);
    if (DataEnded(f)) return false;
    int resume = f.TellG();
    int size = f.GetLoadStream()->GetDataSize();
    // The table must lie between the current position and the data end, and the end is not checked
    // when the size is unknown. For example, with the position at 20, a tableOffset of 12 is
    // refused.
    if (tableOffset < resume || (size > 0 && tableOffset > size))
    {
      StructureError(f, "string table offset %d outside the data (%d to %d)", tableOffset, resume, size);
      return false;
    }
    f.SeekG(tableOffset);
    LoadStringTable(f);
    if (f.GetError() != 0) return false;
    // Returns to just after the header, so the root body is read next, not whatever follows the
    // table.
    f.SeekG(resume);
  }
  // Succeeds only if the data has not ended and no earlier read set an error.
  return !DataEnded(f) && f.GetError() == 0;
}

void ParamFileContext::LoadStringTable(SerializeBinStream &f)
{
  int count = ReadWholeInt(f);
  // Every string has at least its terminator.
  if (DataEnded(f) || !CountFits(f, count, 1, "string count")) return;
  // The table is cleared only after the count passed its checks. The loop stops at the first
  // error, so a truncated table keeps the strings read so far.
  _strings.Clear();
  _strings.SetCapacity(count);
  for (int i = 0; i < count && f.GetError() == 0; ++i)
  {
    RStringBanked text;
    f.TransferStringBanked(text);
    _strings.Append(text);
  }
}

void ParamFileContext::TransferInt(SerializeBinStream &f, int &value, int threshold)
{
  // A context whose version is not yet read (-1) always uses int32. With threshold 3, for example,
  // version 2 reads an int32 index and versions 3 and up read a varint.
  if (_version < threshold)
    f.TransferInt(value);
  else
    TransferVarInt(f, value);
}

void ParamFileContext::TransferName(SerializeBinStream &f, RStringBanked &name)
{
  // Saving always writes version 8, whose names are strings; older layouts are only read.
  if (f.IsSaving())
  {
    f.TransferStringBanked(name);
    return;
  }
  if (_version >= ParamFileVersionNameStrings)
  {
    // The name cache is created on the first version-8 name and belongs to this context.
    if (!_names) _names.reset(new ParamNameCache);
    _names->Load(f, name);
    return;
  }
  int index = -1;
  // The index starts at -1 so that a failed transfer falls through to the error, not to a table
  // entry.
  TransferInt(f, index, ParamFileVersionVarIntIndexes);
  if (f.GetError() != 0 || DataEnded(f)) return;
  int size = _strings.Size();
  if (index >= 0 && index < size)
  {
    name = _strings[index];
    return;
  }
  // An index equal to the table size brings a new name inline and appends it, so later indexes
  // reach it. With 3 names stored, index 3 reads a string that becomes entry 3.
  if (index == size && _version < ParamFileVersionNoInlineNames)
  {
    f.TransferStringBanked(name);
    _strings.Append(name);
    return;
  }
  ParamReportError("FileStructure error");
  StructureError(f, "name index %d outside the string table of %d names", index, size);
}

void TransferVarInt(SerializeBinStream &f, int &value)
{
  if (f.IsSaving())
  {
    // Works on the unsigned bit pattern, so a negative int always takes five bytes. For example,
    // 300 (0x12C) writes 0xAC and then 0x02.
    unsigned rest = static_cast<unsigned>(value);
    while (rest >= 0x80)
    {
      unsigned char byte = static_cast<unsigned char>((rest & 0x7F) | 0x80);
      f.TransferByte(byte);
      rest >>= 7;
    }
    unsigned char last = static_cast<unsigned char>(rest);
    f.TransferByte(last);
    return;
  }
  unsigned result = 0;
  QIStream *in = f.GetLoadStream();
  for (int i = 0; i < ParamFileVarIntMaxBytes; ++i)
  {
    unsigned char byte = 0;
    f.TransferByte(byte);
    // A byte transferred at the end of the data is not used; the loop gives up instead.
    if (in->Eof()) break;
    // Decoding 0xAC, 0x02 gives 0x2C | (0x02 << 7) = 44 + 256 = 300. In the fifth byte the shift
    // is 28, so the unsigned shift drops group bits beyond 32.
    result |= static_cast<unsigned>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0)
    {
      value = static_cast<int>(result);
      return;
    }
  }
  // Reached on end of data or after five continuation bytes. Outside a configuration transfer
  // there is no report, only the error code, and only if none is set.
  value = 0;
  if (ParamFileContext *context = ParamFileContext::Of(f))
    context->StructureError(f, "varint at offset %d runs past the data or its five bytes", in->TellG());
  else if (f.GetError() == 0)
    f.SetError(ParamFileStructure);
}
