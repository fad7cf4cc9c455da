// Folder links for the removal tests: symbolic links of this machine.
#include "tests/SetupCommon/removalTestSupport.hpp"

namespace removaltest
{
FolderLink MakeFolderLink(const std::wstring &link, const std::wstring &target)
{
  std::error_code error;
  fs::create_directory_symlink(Local(target), Local(link), error);
  return error ? FolderLink::None : FolderLink::System;
}

void RemoveFolderLink(const std::wstring &link)
{
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(Local(link), error))) fs::remove(Local(link), error);
}
} // namespace removaltest
