// The file list: reading and writing its entries through the serializer.
#include "Setup/Setup/Formats/fileList.hpp"

#include <cstring>

#include "El/QStream/qFBank.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "Es/Strings/asciiNoCase.hpp"
#include "Es/Strings/pathSeparator.hpp"

void TransferFileListEntry(SerializeBinStream &f, FileListEntry &entry)
{
  f.TransferString(entry.name);
  f.TransferInt(entry.value);
  f.TransferByte(entry.volume);
}

// TransferArray calls each element's SerializeBin, so reading and writing share one field order:
// name, value, volume.
void FileListEntry::SerializeBin(SerializeBinStream &f) { TransferFileListEntry(f, *this); }

void ReadFileList(const void *bytes, int size, AutoArray<FileListEntry> &list)
{
  QIStrStream in(bytes, size);
  SerializeBinStream f(&in);
  f.TransferArray(list);
}

std::string WriteFileList(const AutoArray<FileListEntry> &list)
{
  // The transfer loads and saves through the same array argument, so the const list goes through a
  // copy.
  AutoArray<FileListEntry> copy = list;
  QOStrStream out;
  SerializeBinStream f(&out);
  f.TransferArray(copy);
  QIStreamBufferPos data = out.GetData();
  // When the stream holds no buffer, the string is built from an empty literal rather than a null
  // pointer.
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}

bool NameInFolder(const char *name, const char *folder, const char *&rest)
{
  size_t length = std::strlen(folder);
  // The name must be longer than the folder, so the folder alone never matches; the prefix is
  // compared ignoring ASCII case.
  if (std::strlen(name) <= length || !AsciiEqualsNoCase(name, folder, length)) return false;
  rest = name + length;
  const char *below = rest;
  // Folder "data" and name "data\a.bin" give a rest of "\a.bin" and check "a.bin";
  // "database\b.bin" fails here; a folder "data\" needs no separator.
  if (length > 0 && !IsPathSeparator(folder[length - 1]))
  {
    if (!IsPathSeparator(*below)) return false;
    ++below;
  }
  return *below != 0 && IsContainedRelativePath(below);
}
