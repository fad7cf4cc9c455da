// The decision on a file's access list.
#include "Setup/WinApp/fileAccessList.hpp"

namespace
{
/// Rights that change a file's bytes or who may change them: FILE_WRITE_DATA, FILE_APPEND_DATA,
/// WRITE_DAC, WRITE_OWNER, GENERIC_ALL and GENERIC_WRITE.
constexpr uint32_t ChangingRights = 0x2 | 0x4 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000;

bool IsAdministration(const std::string &sid) { return sid == AdministratorsSid || sid == SystemSid; }
} // namespace

bool OnlyAdministratorsCanChange(const FileAccessList &list)
{
  if (!IsAdministration(list.owner) || !list.hasList) return false;
  for (const FileAccessEntry &entry : list.entries)
    if (entry.type != AccessDenied && !entry.inheritOnly && (entry.mask & ChangingRights) != 0 && !IsAdministration(entry.sid))
      return false;
  return true;
}
