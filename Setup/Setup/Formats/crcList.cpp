// The CRC list "setup.crc": reading its lines and writing one.
#include "Setup/Setup/Formats/crcList.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Es/Strings/codePage.hpp"

void ReadCrcList(const std::string &text, COwnedArray<CCrcFile> &list)
{
  // Reused for every line, so that a long list costs no allocation per line but its entry's.
  std::string name, crc;
  size_t at = 0;
  while (at < text.size())
  {
    size_t end = text.find('\n', at);
    size_t length = (end == std::string::npos ? text.size() : end + 1) - at;
    if (length > CrcLineBytes) length = CrcLineBytes;
    const char *line = text.data() + at;
    at += length;
    // Text mode: CR LF reads as LF, and the final line feed is removed.
    if (length > 0 && line[length - 1] == '\n') --length;
    if (length > 0 && line[length - 1] == '\r') --length;
    const char *blank = static_cast<const char *>(std::memchr(line, CrcListSeparator, length));
    if (!blank) continue;
    name.assign(line, blank);
    crc.assign(blank + 1, line + length);
    auto entry = std::make_unique<CCrcFile>();
    entry->name = AnsiToWide(name.c_str());
    entry->crc = static_cast<uint32_t>(std::strtoul(crc.c_str(), nullptr, 16));
    list.Add(std::move(entry));
  }
}

std::string CrcListLine(const char *name, uint32_t crc)
{
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08X", static_cast<unsigned>(crc));
  return std::string(name) + CrcListSeparator + digits + "\n";
}

CStringW StripCompressionSuffix(const CStringW &text) { return text.Left(StrippedLength(text)); }

int StrippedLength(const CStringW &text)
{
  // The last dot starts the suffix, so a suffix of its three chars is the only one to check.
  constexpr int SuffixLength = 3;
  int length = text.GetLength();
  if (length < SuffixLength) return length;
  const wchar_t *suffix = text.GetString() + length - SuffixLength;
  for (const wchar_t *known : {L".gz", L".xz"})
    if (CStringW(suffix).CompareNoCase(known) == 0) return length - SuffixLength;
  return length;
}
