// CFolderPresence: whether files can be opened in a folder, with the folder's existence looked
// at once for a run of files in it.
#pragma once

#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

/// Answers "can this file be opened?" for a run of files, most often in one folder that may not
/// exist: under Wine each failed open walks and lists the whole path, while a folder known to
/// be missing needs no look at all. The folder's existence is taken once for each change of
/// folder, so a folder made while its run of files is asked about is not seen.
class CFolderPresence
{
public:
  /// True when `path` can be opened for reading; no open is tried when its folder was missing
  /// at the last look.
  bool CanOpenForRead(ISetupPlatform &platform, const CStringW &path);

private:
  CStringW _folder;     ///< the folder looked at last
  bool _exists = false; ///< whether it existed then
};
