// Small file helpers of the preprocessor and stringtable tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "El/QStream/qOStream.hpp"

/// Writes `bytes` to `name` (relative to the test's scratch folder), making its folders.
inline void WriteFile(const std::string &name, const std::string &bytes)
{
  std::filesystem::path path(name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Everything written to `out`.
inline std::string Written(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}
