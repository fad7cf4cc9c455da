// The CRC list "setup.crc": reading it, and finding the expected CRC of a source.
#include <cstdlib>
#include <memory>
#include <string>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
const wchar_t CrcListName[] = L"setup.crc";
/// Longest line read at once; the rest of a longer line is read as further lines.
constexpr size_t CrcLineBytes = 1023;

/// Appends the entries of the list's bytes: "name crc" per line, crc in hexadecimal.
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
    size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    auto entry = std::make_unique<CCrcFile>();
    entry->name = AnsiToWide(line.substr(0, blank).c_str());
    entry->crc = static_cast<uint32_t>(std::strtoul(line.c_str() + blank + 1, nullptr, 16));
    list.Add(std::move(entry));
  }
}
} // namespace

CStringW StripCompressionSuffix(const CStringW &text)
{
  int dot = text.ReverseFind(L'.');
  if (dot < 0) return text;
  CStringW suffix = text.Mid(dot);
  return suffix.CompareNoCase(L".gz") == 0 || suffix.CompareNoCase(L".xz") == 0 ? text.Left(dot) : text;
}

void CSetupObject::LoadCrcList()
{
  ExtractThirdPartyData();
  std::string text;
  CStringW temp = GetInstallerTempFolder(_platform, GProductName);
  bool found = !temp.IsEmpty() && _platform.ReadWholeFile(temp + L"\\" + CrcListName, text);
  if (!found) found = _platform.ReadWholeFile(_setupFolder + CrcListName, text);
  if (found) ReadCrcList(text, _crcList);
}

bool CSetupObject::FindFileCrc(const CStringW &source, uint32_t &crc)
{
  CStringW name = StripCompressionSuffix(source);
  for (int i = 0; i < _crcList.GetSize(); ++i)
  {
    if (StripCompressionSuffix(_crcList[i]->name).CompareNoCase(name) != 0) continue;
    crc = _crcList[i]->crc;
    return true;
  }
  return false;
}
