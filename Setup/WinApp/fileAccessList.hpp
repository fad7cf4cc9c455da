// A file's access list as both setup programs write and read it: the setup program gives its
// uninstall logs one that only administrators and the system can change, and the uninstall
// program checks it before it takes a log's word for anything outside the install folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Security identifiers in their text form.
constexpr char AdministratorsSid[] = "S-1-5-32-544"; ///< the Administrators group
constexpr char SystemSid[] = "S-1-5-18";             ///< the operating system (Local System)
constexpr char UsersSid[] = "S-1-5-32-545";          ///< the Users group

/// Kinds of access-list entries (the system's ACE types; the others are kept as read).
enum AccessEntryType : uint8_t
{
  AccessAllowed = 0, ///< ACCESS_ALLOWED_ACE_TYPE
  AccessDenied = 1,  ///< ACCESS_DENIED_ACE_TYPE
};

/// One entry of a file's access list.
struct FileAccessEntry
{
  uint8_t type = AccessAllowed; ///< AccessEntryType, or another of the system's ACE types
  uint32_t mask = 0;            ///< the rights (the system's access mask)
  std::string sid;              ///< whom it names, in text form
  bool inheritOnly = false;     ///< for what is made below, not for the file itself
};

/// A file's owner and access list, as the system answers them.
struct FileAccessList
{
  std::string owner;                   ///< the owner's security identifier in text form
  bool hasList = false;                ///< false: no list at all, which lets everyone in
  std::vector<FileAccessEntry> entries; ///< in order
};

/// True when no one but the Administrators group and the system can change the file: it is
/// owned by one of them (an owner can always rewrite the list), it has a list, and every entry
/// of the list that allows writing, appending, rewriting the list or taking the ownership
/// (directly or through GENERIC_WRITE or GENERIC_ALL) names one of them. Entries that deny, and
/// entries for what is made below, change nothing; an entry of another kind that names someone
/// else and carries such a right counts as allowing it.
bool OnlyAdministratorsCanChange(const FileAccessList &list);

/// Gives the file at `path` the access list that OnlyAdministratorsCanChange accepts: owner
/// Administrators, a list of its own (nothing inherited from its folder) in which Administrators
/// and the system have full control and Users may read. False when the system refused (a
/// volume without access lists, no right to name that owner; the system's reason is then the
/// last error). Windows only.
bool Win32ProtectForAdministrators(const wchar_t *path);

/// The security descriptor that Win32ProtectForAdministrators gives a file, for the call that
/// creates one (so that it has that list from its first byte); free it with LocalFree. Null when
/// the system cannot build it (the reason is then the last error). Windows only.
void *Win32AdministratorsDescriptor();

/// Reads the owner and the access list of the security descriptor `descriptor` into `list`;
/// false when it has neither. Windows only.
bool Win32DescriptorAccessList(const void *descriptor, FileAccessList &list);

/// Reads the owner and the access list of the file at `path` into `list`; false when they
/// cannot be read. Windows only.
bool Win32ReadAccessList(const wchar_t *path, FileAccessList &list);
