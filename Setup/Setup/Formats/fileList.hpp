// The file list: the "SETUP_FILE_LIST" resource that says which volume holds each source.
//
// Layout (the serializer's binary form, little-endian): an int32 entry count, then per entry
// the name (bytes up to and including a zero, ANSI code page), an int32 value and a volume
// byte. The setup program reads it; tools/setuppack writes it through the same transfer.
#pragma once

#include <cstdint>
#include <string>

#include "Es/Containers/array.hpp"
#include "Es/Strings/rString.hpp"

class SerializeBinStream;

/// Name of the resource that holds the list.
constexpr char FileListResource[] = "SETUP_FILE_LIST";

/// @name Volume byte values
/// @{
constexpr uint8_t FileListResourceVolume = 0; ///< the source is a resource of the module
constexpr uint8_t FileListPlainVolume = 255;  ///< the source is a plain file
/// @}

/// One entry of the file list.
struct FileListEntry
{
  RString name;       ///< source name as the script writes it (ANSI code page)
  int32_t value = 0;  ///< carried into the item and the copy state, not used otherwise
  uint8_t volume = 0; ///< FileListPlainVolume, FileListResourceVolume, or bank volume 1 to 127

  /// TransferFileListEntry of this entry (the form SerializeBinStream::TransferArray calls).
  void SerializeBin(SerializeBinStream &f);
};

/// Loads or saves one file-list entry: the name (bytes up to a zero), the int32 value, the
/// volume byte.
void TransferFileListEntry(SerializeBinStream &f, FileListEntry &entry);

/// Reads the list in `size` bytes into `list`, as far as the serializer gets: a count beyond
/// the data leaves the list empty.
void ReadFileList(const void *bytes, int size, AutoArray<FileListEntry> &list);
/// The bytes of `list` in the layout above.
std::string WriteFileList(const AutoArray<FileListEntry> &list);

/// When the listed `name` lies inside the folder `folder` (a whole folder name: "data" takes
/// "data\a.bin", not "database\b.bin"), `rest` := the name after the folder's length, which
/// begins with the separator unless the folder ends with one. The part below the folder must
/// stay inside it (no drive, no leading separator, no ".."): the list is not signed, and its
/// names must not place files outside the item's base folder.
bool NameInFolder(const char *name, const char *folder, const char *&rest);
