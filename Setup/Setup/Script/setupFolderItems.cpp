// Folder items: expanded into file items from the file list or by scanning the source folder.
#include <memory>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

// With a file list, items come only from its entries inside the source folder and carry their
// volume and list value. Without one, root plus source is scanned on disk, recursing into
// subfolders. Items go in at position, which advances after each, so they keep their order right
// after the caller's position.
void CSetupObject::ExpandFolderItem(const CStringWArray &logNames, const CStringW &root, const CStringW &source,
  const CStringW &destination, CCdRom *disc, int &position, const CStringW &condition, const CStringW &baseFolder)
{
  LoadFileList();
  if (_fileList.Size() > 0)
  {
    RString folder = WideToAnsi(source);
    for (const FileListEntry &entry : _fileList)
    {
      const char *rest = nullptr;
      // NameInFolder sets rest to the entry's name after the folder.
      if (!NameInFolder(entry.name, folder, rest)) continue;
      auto item = std::make_unique<CSetupFileItem>(&logNames);
      item->_source = AnsiToWide(entry.name);
      // rest is appended with no added "\", unlike the scanned branch below.
      item->_destination = destination + StripCompressionSuffix(AnsiToWide(rest));
      item->_disc = disc;
      item->_volume = entry.volume;
      item->_listValue = entry.value;
      item->_condition = condition;
      item->_baseFolder = baseFolder;
      _fileItems.InsertAt(position++, std::move(item));
    }
    // A non-empty list ends the expansion here, even when no entry lies in the folder.
    return;
  }
  for (const SetupFolderEntry &entry : _platform.ListFolder(root + source))
  {
    if (entry.isFolder)
    {
      // Folders starting with '.' are skipped, such as "." and "..".
      if (entry.name.GetAt(0) != L'.')
        ExpandFolderItem(logNames, root, source + L"\\" + entry.name, destination + L"\\" + entry.name, disc, position,
          condition, baseFolder);
      continue;
    }
    auto item = std::make_unique<CSetupFileItem>(&logNames);
    item->_source = source + L"\\" + entry.name;
    item->_destination = destination + L"\\" + StripCompressionSuffix(entry.name);
    item->_disc = disc;
    item->_condition = condition;
    item->_baseFolder = baseFolder;
    _fileItems.InsertAt(position++, std::move(item));
  }
}
