// The check-file list: every copied file with the number of bytes written, for outside tools.
#include <mutex>
#include <string>

#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/uninstallLog.hpp"

void CSetupObject::AddCheckFileEntry(const CStringW &destination, int64_t size)
{
  std::lock_guard<SetupLock> guard(_copyLock);
  _checkFileEntries.push_back(destination + L"?" + CStringW(std::to_wstring(size)));
}

void CSetupObject::WriteCheckFileList()
{
  std::string bytes;
  {
    std::lock_guard<SetupLock> guard(_copyLock);
    for (const CStringW &entry : _checkFileEntries)
      if (!entry.IsEmpty()) AppendUtf8Line(bytes, entry);
  }
  CStringW folder;
  EnsureTrailingBackslash(folder, _setupFolder);
  // A setup started from a read-only medium has no list; the installation goes on all the same.
  _platform.WriteWholeFile(folder + _checkFileListName, bytes.data(), static_cast<int>(bytes.size()));
}
