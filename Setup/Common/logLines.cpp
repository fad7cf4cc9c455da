// A log's lines kept as the file holds them.
#include "Setup/Common/logLines.hpp"

#include <cstring>

#include "Es/Strings/codePage.hpp"
#include "Setup/Common/uninstallLog.hpp"

LogLines::Ref LogLines::Add(std::wstring line)
{
  _added.push_back(std::move(line));
  // The top bit marks an added line and the low bits hold its index: the third line added gets
  // 0x80000002. Text, Utf8Size and AppendTo test that bit first.
  return AddedLine | static_cast<Ref>(_added.size() - 1);
}

std::string_view LogLines::FileBytes(Ref line) const
{
  const char *begin = _bytes.data() + line;
  size_t left = _bytes.size() - line;
  // The search for LF stays within the bytes that are left. A last line with no LF ends at the end
  // of the bytes.
  const char *end = static_cast<const char *>(std::memchr(begin, '\n', left));
  if (!end) end = begin + left;
  // Only a CR directly before the LF is dropped: "ab\r\n" gives "ab".
  if (end > begin && end[-1] == '\r') --end;
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

std::wstring LogLines::Text(Ref line) const
{
  if (line & AddedLine) return _added[line & ~AddedLine];
  std::string_view bytes = FileBytes(line);
  return Utf8ToWide(bytes.data(), static_cast<int>(bytes.size()));
}

size_t LogLines::Utf8Size(Ref line) const
{
  if (!(line & AddedLine)) return FileBytes(line).size();
  // As AppendUtf8Line writes it: a surrogate pair's two units take four bytes.
  size_t bytes = 0;
  for (wchar_t c : _added[line & ~AddedLine])
  {
    unsigned code = static_cast<unsigned>(c);
    // Each 16-bit surrogate unit counts 2 bytes, so a pair counts 4. Example: L"aé€" gives 1 + 2 +
    // 3 = 6.
    bytes += code < 0x80 ? 1 : code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}

void LogLines::AppendTo(std::string &bytes, Ref line) const
{
  if (line & AddedLine)
  {
    AppendUtf8Line(bytes, _added[line & ~AddedLine].c_str());
    return;
  }
  // The file's own end is cut off by FileBytes, so a line that ended in LF alone gets the same end
  // as any other.
  bytes += FileBytes(line);
  bytes += LogLineEnd;
}
