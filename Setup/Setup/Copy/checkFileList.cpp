// The setup object's check-file list: an entry per finished file, written into the setup folder.
#include <mutex>
#include <string>

#include "Setup/Setup/Formats/checkFileList.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::AddCheckFileEntry(const CStringW &destination, int64_t size)
{
  std::lock_guard<SetupLock> guard(_transaction.Lock());
  _checkFileEntries.push_back(MakeCheckFileLine(destination, size));
}

void CSetupObject::WriteCheckFileList()
{
  std::string bytes;
  {
    std::lock_guard<SetupLock> guard(_transaction.Lock());
    bytes = ::WriteCheckFileList(_checkFileEntries);
  }
  CStringW folder;
  EnsureTrailingBackslash(folder, _setupFolder);
  // A setup started from a read-only medium has no list; the installation goes on all the same.
  _platform.WriteWholeFile(folder + _checkFileListName, bytes.data(), static_cast<int>(bytes.size()));
}
