// The bank volumes appended to the module: reading the "BANK" size table at its end.
#include "Setup/Setup/Formats/volumeTable.hpp"

#include <cstring>

#include "El/QStream/plainFile.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qFStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
/// The module ends with the record's length: a uint32 N, the last 4 bytes of the file.
constexpr uint32_t RecordLengthBytes = 4;
/// The record that ends N bytes before that field: the name "BANK" and a NUL (5 bytes), an
/// int32 count, then count int32 volume sizes (volume 1 first). The volumes lie back to back
/// directly before the record, the last volume ending at the record's first byte.
constexpr char RecordName[BankVolumeIndex::NameBytes] = {'B', 'A', 'N', 'K', 0};
} // namespace

void TransferBankVolumeIndex(SerializeBinStream &f, BankVolumeIndex &index)
{
  for (char &c : index.name) f.TransferByte(c);
  index.name[BankVolumeIndex::NameBytes - 1] = 0;
  if (f.IsLoading() && !AsciiEqualsNoCase(index.name, RecordName)) return;
  f.TransferIntArray(index.sizes);
}

BankVolumeIndex BankVolumeIndex::Make(const AutoArray<int> &sizes)
{
  BankVolumeIndex index;
  std::memcpy(index.name, RecordName, sizeof(RecordName));
  index.sizes = sizes;
  return index;
}

std::string WriteBankVolumeTrailer(const AutoArray<int> &sizes)
{
  BankVolumeIndex index = BankVolumeIndex::Make(sizes);
  QOStrStream out;
  SerializeBinStream f(&out);
  TransferBankVolumeIndex(f, index);
  uint32_t length = static_cast<uint32_t>(out.GetData().size);
  f.TransferInt(length);
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data(), static_cast<size_t>(data.size));
}

void CVolumeTable::Load(const char *path)
{
  loaded = true;
  entries.Clear();
  uint32_t fileSize = static_cast<uint32_t>(PlainFileSize(path));
  if (fileSize < RecordLengthBytes) return;
  QIFStream in;
  in.Open(path);
  SerializeBinStream f(&in);
  in.Seek(fileSize - RecordLengthBytes);
  unsigned recordLength = 0;
  f.TransferInt(recordLength);
  // A module without a trailer gives any number here: one that points before the file's
  // start is no record.
  if (in.Fail() || recordLength > fileSize - RecordLengthBytes) return;
  uint32_t recordStart = fileSize - RecordLengthBytes - recordLength;
  in.Seek(recordStart);
  BankVolumeIndex index;
  TransferBankVolumeIndex(f, index);
  if (std::memcmp(index.name, RecordName, sizeof(RecordName)) != 0) return;

  // Volumes from the last to the first, each ending where the next begins.
  AutoArray<VolumeEntry> found;
  found.Resize(index.sizes.Size());
  uint32_t offset = recordStart;
  for (int i = index.sizes.Size() - 1; i >= 0; --i)
  {
    int size = index.sizes[i];
    if (size < 0 || static_cast<uint32_t>(size) > offset)
    {
      FrameLogError("%s: volume %d of the BANK table (%d bytes) does not fit before byte %u", path, i + 1, size, offset);
      return;
    }
    offset -= static_cast<uint32_t>(size);
    found[i] = VolumeEntry{offset, static_cast<uint32_t>(size)};
  }
  entries = found;
  for (int i = 0; i < entries.Size(); ++i)
    FrameLogText("setup%02d.bin start=%u size=%u", i + 1, entries[i].start, entries[i].size);
}

void CVolumeTable::Select(int volume)
{
  if (volume < 1 || volume > entries.Size())
  {
    selectedStart = selectedSize = 0;
    return;
  }
  selectedStart = entries[volume - 1].start;
  selectedSize = entries[volume - 1].size;
}
