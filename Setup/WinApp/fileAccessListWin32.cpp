// The Windows bodies of a file's access list: written for the uninstall logs, read back.
#include "Setup/WinApp/fileAccessList.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace
{
/// The text form of `sid`; empty when it has none.
std::string SidText(PSID sid)
{
  char *text = nullptr;
  if (!sid || !ConvertSidToStringSidA(sid, &text)) return std::string();
  std::string result(text);
  LocalFree(text);
  return result;
}
} // namespace

void *Win32AdministratorsDescriptor()
{
  // O: owner, D:P a list of its own; FA full control, FR read, for BA Administrators, SY the
  // system, BU Users.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  return ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FR;;;BU)",
           SDDL_REVISION_1, &descriptor, nullptr)
    ? descriptor
    : nullptr;
}

bool Win32ProtectForAdministrators(const wchar_t *path)
{
  PSECURITY_DESCRIPTOR descriptor = Win32AdministratorsDescriptor();
  if (!descriptor) return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  PSID owner = nullptr;
  DWORD result = GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) &&
      GetSecurityDescriptorOwner(descriptor, &owner, &defaulted)
    ? SetNamedSecurityInfoW(const_cast<wchar_t *>(path), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, owner, nullptr, list,
        nullptr)
    : GetLastError();
  LocalFree(descriptor);
  if (result != ERROR_SUCCESS) SetLastError(result);
  return result == ERROR_SUCCESS;
}

bool Win32DescriptorAccessList(const void *descriptor, FileAccessList &out)
{
  PSECURITY_DESCRIPTOR held = const_cast<void *>(descriptor);
  PSID owner = nullptr;
  PACL list = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(held, &owner, &defaulted) || !GetSecurityDescriptorDacl(held, &present, &list, &defaulted))
    return false;
  FileAccessList read;
  read.owner = SidText(owner);
  read.hasList = present && list != nullptr;
  for (DWORD i = 0; read.hasList && i < list->AceCount; ++i)
  {
    void *ace = nullptr;
    if (!GetAce(list, i, &ace)) continue;
    const ACE_HEADER *header = static_cast<const ACE_HEADER *>(ace);
    FileAccessEntry entry;
    entry.type = header->AceType;
    entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    // The allowed and denied entries lay out their mask and identifier alike.
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE)
    {
      const ACCESS_ALLOWED_ACE *simple = static_cast<const ACCESS_ALLOWED_ACE *>(ace);
      entry.mask = simple->Mask;
      entry.sid = SidText(const_cast<DWORD *>(&simple->SidStart));
    }
    else
      // Of another kind: counted as letting someone unknown change the file.
      entry.mask = GENERIC_ALL;
    read.entries.push_back(entry);
  }
  out = read;
  return true;
}

bool Win32ReadAccessList(const wchar_t *path, FileAccessList &out)
{
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool read = Win32DescriptorAccessList(descriptor, out);
  LocalFree(descriptor);
  return read;
}
