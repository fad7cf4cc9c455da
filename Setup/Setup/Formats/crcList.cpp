// The CRC list "setup.crc": reading its lines and writing one.
#include "Setup/Setup/Formats/crcList.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Es/Strings/codePage.hpp"

void ReadCrcList(const std::string &text, COwnedArray<CCrcFile> &list)
{
  size_t at = 0;
  while (at < text.size())
  {
    size_t end = text.find('\n', at);
    size_t length = (end == std::string::npos ? text.size() : end + 1) - at;
    if (length > CrcLineBytes) length = CrcLineBytes;
    std::string line = text.substr(at, length);
    at += length;
    // Text mode: CR LF reads as LF, and the final line feed is removed.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t blank = line.find(CrcListSeparator);
    if (blank == std::string::npos) continue;
    auto entry = std::make_unique<CCrcFile>();
    entry->name = AnsiToWide(line.substr(0, blank).c_str());
    entry->crc = static_cast<uint32_t>(std::strtoul(line.c_str() + blank + 1, nullptr, 16));
    list.Add(std::move(entry));
  }
}

std::string CrcListLine(const char *name, uint32_t crc)
{
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08X", static_cast<unsigned>(crc));
  return std::string(name) + CrcListSeparator + digits + "\n";
}

CStringW StripCompressionSuffix(const CStringW &text)
{
  int dot = text.ReverseFind(L'.');
  if (dot < 0) return text;
  CStringW suffix = text.Mid(dot);
  return suffix.CompareNoCase(L".gz") == 0 || suffix.CompareNoCase(L".xz") == 0 ? text.Left(dot) : text;
}
