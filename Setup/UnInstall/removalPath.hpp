// Which paths of a log the removal takes, and the walk that keeps it from following a link.
//
// The removal deletes through the name a log gives. A folder on the way may be a link or
// junction that an ordinary user made, leading to another user's files:
//   - inside the install folder, which every user may change, any part below that folder (the
//     folder itself and its log move together: a user who moves the one moves the other);
//   - outside it, any part below the drive's root or the share: the removal reads no folder's
//     access list, so any folder there may be a user's.
// The last part is never walked: a link there is deleted as a link, its target stays.
// Windows reads some names otherwise than they are written: a last part loses its trailing dots
// and blanks, a middle part one trailing dot, "CON" or "nul.txt" is a device in any folder, and
// "a:b" a stream of "a". A check of such a name asks about another file than the deletion goes
// through, so a path with such a part is refused whole (no installation writes one).
// The text is read once and each part is asked about once: a line costs its length, however deep.
#pragma once

#include <cstddef>
#include <string>

#include "Setup/Common/removalPlatform.hpp"

/// Where a log's path lies, read from its text.
struct RemovalPath
{
  /// Where the path lies.
  enum Place
  {
    Refused, ///< a part that Windows reads otherwise than written, or no full path
    Inside,  ///< the install folder or below it
    Outside, ///< anywhere else
  };
  Place place = Refused;
  size_t walkFrom = 0; ///< the chars taken as they stand: the install folder's spelling (Inside), the root (Outside)
};

/// Reads `path` against the install folder whose WindowsPathKey is `folderKey`. A full path
/// starts with "X:\", "\\server\share\" or "\" (the current drive's root; this machine's root
/// natively); "\\?\" and "\\.\" paths, relative ones and "X:name" are refused, and so is a
/// path with a part that ends with a dot or a blank (".", ".." too), holds a ":", or is a
/// device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9, LPT1 to LPT9, with ¹, ² or ³
/// too; alone or before an extension). Separators are "\" or "/", doubled or not. The path is
/// Inside when its parts begin with those of `folderKey`, in the letter case of WindowsPathKey
/// (another spelling of the folder, such as a short name, is Outside).
RemovalPath ReadRemovalPath(const std::wstring &path, const std::wstring &folderKey);

/// True when no part of `path` after its first `walkFrom` chars, its last part aside, is a link
/// or junction (IRemovalPlatform::IsLink of the path up to that part, spelled as the deletion
/// spells it). The walk ends at the first part that is not there: nothing below it is.
bool ReachedWithoutLinks(IRemovalPlatform &platform, const std::wstring &path, size_t walkFrom);
