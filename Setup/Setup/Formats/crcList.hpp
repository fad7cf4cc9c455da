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
#include <vector>

#include "Setup/WinApp/cStringW.hpp"

/// File name of the list, in the temporary installer folder or the setup folder.
constexpr wchar_t CrcListName[] = L"setup.crc";
/// Longest part of a line read at once.
constexpr size_t CrcLineBytes = 1023;
/// Separates the name from the CRC.
constexpr char CrcListSeparator = ' ';

/// One entry of the CRC list, made whole.
struct CCrcFile
{
  CStringW name; ///< source name, as the list writes it
  uint32_t crc;  ///< expected CRC-32 of the installed bytes
};

/// The entries of a CRC list, kept as the file holds them: the names' bytes (ANSI code page)
/// in one block and a small record per entry, so that a list of a million files costs little
/// more than its file. Names become wide text only when asked for.
class CCrcList
{
public:
  /// Number of entries.
  int GetSize() const { return static_cast<int>(_records.size()); }
  bool IsEmpty() const { return _records.empty(); }
  /// The name of entry `index` as wide text (`index` must be in the list).
  std::wstring Name(int index) const;
  /// The CRC of entry `index` (`index` must be in the list).
  uint32_t Crc(int index) const { return _records[index].crc; }

  /// Entry `index` made whole, behind something that reads as a pointer: list[i]->name.
  struct Entry
  {
    CCrcFile file;
    const CCrcFile *operator->() const { return &file; }
  };
  Entry operator[](int index) const { return Entry{CCrcFile{CStringW(Name(index)), Crc(index)}}; }

  /// Appends an entry: the name's `length` bytes at `name` (ANSI code page; cut at a zero byte).
  void Add(const char *name, size_t length, uint32_t crc);
  /// Makes room for `entries` more entries whose names take at most `nameBytes` bytes, so that
  /// a long list is not copied again and again as it grows.
  void Reserve(size_t entries, size_t nameBytes);
  /// Removes every entry.
  void RemoveAll();

private:
  struct Record
  {
    size_t nameStart; ///< where the name starts in _names (a zero ends it)
    uint32_t crc;     ///< expected CRC-32
  };

  std::string _names;           ///< every name followed by a zero
  std::vector<Record> _records; ///< the entries in the list's order
};

/// Appends the entries of the list's bytes to `list`.
void ReadCrcList(const std::string &text, CCrcList &list);

/// One line of the list: `name`, the separator, `crc` as 8 upper-case hexadecimal digits, LF.
std::string CrcListLine(const char *name, uint32_t crc);

/// `text` without a final ".gz" or ".xz" (any case); unchanged otherwise.
CStringW StripCompressionSuffix(const CStringW &text);
/// The length of StripCompressionSuffix(text), without making it.
int StrippedLength(const std::wstring &text);
