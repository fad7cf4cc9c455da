// COpenVolumeBank: opening a bank volume once for the items that follow in it.
#include "Setup/Setup/Copy/openVolumeBank.hpp"

#include "El/QStream/bankFormat.hpp"

QFBank *COpenVolumeBank::Open(const RString &fileName, unsigned start, unsigned size)
{
  if (_open && _fileName == fileName && _start == start && _size == size) return &_bank;
  Close();
  if (!_bank.OpenPart(fileName, nullptr, nullptr, start, size) || !_bank.Load())
  {
    _bank.Clear();
    return nullptr;
  }
  _fileName = fileName;
  _start = start;
  _size = size;
  _open = true;
  return &_bank;
}

void COpenVolumeBank::Close()
{
  _bank.Clear();
  _open = false;
  if (_file) std::fclose(_file);
  _file = nullptr;
}

std::unique_ptr<ICopyInput> COpenVolumeBank::OpenStoredEntry(const char *name)
{
  if (!_open) return nullptr;
  const QFBankEntry &entry = _bank.FindEntry(name);
  IFileBuffer *buffer = _bank.GetBuffer();
  if (entry.IsEmpty() || entry.plainFile || entry.packingMethod != BankFormat::MethodStored || !buffer ||
    uint64_t(entry.startOffset) + entry.dataSize > static_cast<uint64_t>(buffer->GetSize()))
    return nullptr;
  if (!_file) _file = OpenVolumeFile(_fileName);
  if (!_file) return nullptr;
  // A bank opened as a region counts its offsets from the region's start.
  uint64_t offset = (_size ? uint64_t(_start) : 0) + entry.startOffset;
  return _decoders.Open(std::make_unique<FileRangeInput>(_file, offset, entry.dataSize), name);
}
