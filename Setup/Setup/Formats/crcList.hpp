// The CRC list "setup.crc": the expected check value of source files.
//
// Layout: text, one entry per line, "NAME CRC": the source name as the script writes it (ANSI
// code page, no blank in it), one blank, the CRC-32 of the installed bytes in hexadecimal
// (tools/setuppack writes 8 upper-case digits). Lines end with LF or CR LF; a line without a
// blank is no entry. A line is read CrcLineBytes bytes at a time: the rest of a longer line
// reads as further lines.
#pragma once

#include <cstdint>
#include <string>

#include "Setup/WinApp/cStringW.hpp"
#include "Setup/WinApp/ownedArray.hpp"

/// File name of the list, in the temporary installer folder or the setup folder.
constexpr wchar_t CrcListName[] = L"setup.crc";
/// Longest part of a line read at once.
constexpr size_t CrcLineBytes = 1023;
/// Separates the name from the CRC.
constexpr char CrcListSeparator = ' ';

/// One entry of the CRC list.
struct CCrcFile
{
  CStringW name; ///< source name, as the list writes it
  uint32_t crc;  ///< expected CRC-32 of the installed bytes
};

/// Appends the entries of the list's bytes to `list`.
void ReadCrcList(const std::string &text, COwnedArray<CCrcFile> &list);

/// One line of the list: `name`, the separator, `crc` as 8 upper-case hexadecimal digits, LF.
std::string CrcListLine(const char *name, uint32_t crc);

/// `text` without a final ".gz" or ".xz" (any case); unchanged otherwise.
CStringW StripCompressionSuffix(const CStringW &text);
/// The length of StripCompressionSuffix(text), without making it.
int StrippedLength(const CStringW &text);
