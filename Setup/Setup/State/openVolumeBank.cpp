// COpenVolumeBank: opening a bank volume once for the items that follow in it.
#include "Setup/Setup/State/openVolumeBank.hpp"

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
}
