// Binarized stringtables written byte by byte, for the tests, fuzz seeds and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "El/Stringtable/stringtableBinFormat.hpp"

namespace StringtableBinBytes
{
/// A little-endian int32.
inline std::string I32(int64_t value)
{
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

/// A zero-terminated string.
inline std::string Z(const std::string &text) { return text + std::string(1, '\0'); }

/// The magic, as the file holds it.
inline const std::string Magic = I32(StringtableBin::Magic);

/// A whole file: languages, the offsets of their texts (computed), keys, then each language's texts.
inline std::string File(const std::vector<std::string> &languages, const std::vector<std::string> &keys,
                        const std::vector<std::vector<std::string>> &texts)
{
  std::string head = Magic + I32(static_cast<int64_t>(languages.size()));
  for (const std::string &language : languages) head += Z(language);
  std::string keyPart = I32(static_cast<int64_t>(keys.size()));
  for (const std::string &key : keys) keyPart += Z(key);
  size_t offset = head.size() + 4 + 4 * texts.size() + keyPart.size();
  std::string offsets = I32(static_cast<int64_t>(texts.size())), body;
  for (const std::vector<std::string> &column : texts)
  {
    offsets += I32(static_cast<int64_t>(offset + body.size()));
    body += I32(static_cast<int64_t>(column.size()));
    for (const std::string &text : column) body += Z(text);
  }
  return head + offsets + keyPart + body;
}
} // namespace StringtableBinBytes
