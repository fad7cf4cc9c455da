// Builders of the file list resource ("SETUP_FILE_LIST") for the item tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One file-list entry as written.
struct ListedFile
{
  std::string name; ///< source name
  int32_t value;    ///< carried value
  uint8_t volume;   ///< 255 plain file, 0 resource, N bank volume
};

/// The bytes of the resource: int32 count, then per entry the name and a zero byte, the int32
/// value and the volume byte (little-endian).
inline std::string FileListBytes(const std::vector<ListedFile> &files)
{
  auto word = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  };
  std::string bytes = word(static_cast<uint32_t>(files.size()));
  for (const ListedFile &file : files)
  {
    bytes += file.name;
    bytes += '\0';
    bytes += word(static_cast<uint32_t>(file.value));
    bytes += static_cast<char>(file.volume);
  }
  return bytes;
}
