// The setup object's file list: loaded once from the data module, looked up by source name.
#include "Es/Strings/asciiNoCase.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

// A missing resource leaves _fileListLoaded false, so the next call tries to load again.
void CSetupObject::LoadFileList()
{
  if (_fileListLoaded) return;
  int size = 0;
  const void *bytes = _platform.LoadSetupResource(_dataModulePath, FileListResource, size);
  if (!bytes) return;
  ReadFileList(bytes, size, _fileList);
  _fileListLoaded = true;
}

int CSetupObject::GetFileListVolume(const CStringW &source)
{
  LoadFileList();
  // The match is on the narrow name, ignoring ASCII case.
  RString name = WideToAnsi(source);
  for (const FileListEntry &entry : _fileList)
    if (AsciiEqualsNoCase(entry.name, name)) return static_cast<signed char>(entry.volume);
  return -1;
}

bool CSetupObject::FileListHasVolumes()
{
  LoadFileList();
  // True as soon as one entry has a volume above 0. An empty list gives false.
  for (const FileListEntry &entry : _fileList)
    if (static_cast<signed char>(entry.volume) > 0) return true;
  return false;
}
