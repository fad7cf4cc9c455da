// The file list: the "SETUP_FILE_LIST" resource that names the volume of each source.
#include "El/QStream/qStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
const char FileListResource[] = "SETUP_FILE_LIST";
} // namespace

void TransferFileListEntry(SerializeBinStream &f, FileListEntry &entry)
{
  f.TransferString(entry.name);
  f.TransferInt(entry.value);
  f.TransferByte(entry.volume);
}

void FileListEntry::SerializeBin(SerializeBinStream &f) { TransferFileListEntry(f, *this); }

void CSetupObject::LoadFileList()
{
  if (_fileListLoaded) return;
  int size = 0;
  const void *bytes = _platform.LoadSetupResource(_dataModulePath, FileListResource, size);
  if (!bytes) return;
  QIStrStream in(bytes, size);
  SerializeBinStream f(&in);
  f.TransferArray(_fileList);
  _fileListLoaded = true;
}

int CSetupObject::GetFileListVolume(const CStringW &source)
{
  LoadFileList();
  RString name = WideToAnsi(source);
  for (const FileListEntry &entry : _fileList)
    if (AsciiEqualsNoCase(entry.name, name)) return static_cast<signed char>(entry.volume);
  return -1;
}

bool CSetupObject::FileListHasVolumes()
{
  LoadFileList();
  for (const FileListEntry &entry : _fileList)
    if (static_cast<signed char>(entry.volume) > 0) return true;
  return false;
}
