// The CRC list "setup.crc": reading its lines and writing one.
#include "Setup/Setup/Formats/crcList.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Es/Strings/codePage.hpp"

void ReadCrcList(const std::string &text, CCrcList &list)
{
  // At most one entry per line, and the names are shorter than the text.
  list.Reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1, text.size());
  std::string crc; // reused for every line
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
    crc.assign(blank + 1, line + length);
    list.Add(line, static_cast<size_t>(blank - line), static_cast<uint32_t>(std::strtoul(crc.c_str(), nullptr, 16)));
  }
}

std::wstring CCrcList::Name(int index) const { return AnsiToWide(_names.c_str() + _records[index].nameStart); }

void CCrcList::Add(const char *name, size_t length, uint32_t crc)
{
  _records.push_back(Record{_names.size(), crc});
  _names.append(name, length);
  _names += '\0';
}

void CCrcList::Reserve(size_t entries, size_t nameBytes)
{
  _records.reserve(_records.size() + entries);
  _names.reserve(_names.size() + nameBytes + entries);
}

void CCrcList::RemoveAll()
{
  _names.clear();
  _names.shrink_to_fit();
  _records.clear();
  _records.shrink_to_fit();
}

std::string CrcListLine(const char *name, uint32_t crc)
{
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08X", static_cast<unsigned>(crc));
  return std::string(name) + CrcListSeparator + digits + "\n";
}

CStringW StripCompressionSuffix(const CStringW &text) { return text.Left(StrippedLength(text.Str())); }

int StrippedLength(const std::wstring &text)
{
  // The last dot starts the suffix, so a suffix of its three chars is the only one to check.
  constexpr int SuffixLength = 3;
  int length = static_cast<int>(text.size());
  if (length < SuffixLength) return length;
  const wchar_t *suffix = text.c_str() + length - SuffixLength;
  for (const wchar_t *known : {L".gz", L".xz"})
    if (CStringW(suffix).CompareNoCase(known) == 0) return length - SuffixLength;
  return length;
}
