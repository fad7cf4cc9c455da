// Folder links for the removal tests: symbolic links of this machine.
#include "tests/SetupRemoval/removalTestSupport.hpp"

namespace removaltest
{
bool MakeFolderLink(const std::wstring &link, const std::wstring &target)
{
  std::error_code error;
  fs::create_directory_symlink(Local(target), Local(link), error);
  return !error;
}
} // namespace removaltest
