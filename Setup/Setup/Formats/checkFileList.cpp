// The check-file list: its lines and its bytes.
#include "Setup/Setup/Formats/checkFileList.hpp"

#include "Setup/Common/uninstallLog.hpp"

// A destination "D:\Game\x.pbo" and a size of 2048 give "D:\Game\x.pbo?2048".
CStringW MakeCheckFileLine(const CStringW &destination, int64_t size)
{
  return destination + CheckFileSeparator + CStringW(std::to_wstring(size));
}

std::string WriteCheckFileList(const CStringWArray &lines)
{
  std::string bytes;
  // Empty lines are skipped, so a blank entry in `lines` adds no bare CR LF to the bytes.
  for (const CStringW &line : lines)
    if (!line.IsEmpty()) AppendUtf8Line(bytes, line);
  return bytes;
}
