// CFolderPresence: one look at a folder for a run of files in it.
#include "Setup/Setup/State/folderPresence.hpp"

#include "Es/Strings/pathSeparator.hpp"

bool CFolderPresence::CanOpenForRead(ISetupPlatform &platform, const CStringW &path)
{
  int cut = path.GetLength() - 1;
  while (cut >= 0 && !IsPathSeparator(path.GetAt(cut))) --cut;
  if (cut <= 0) return platform.CanOpenForRead(path);
  CStringW folder = path.Left(cut);
  if (folder != _folder)
  {
    _folder = folder;
    _exists = platform.PathExists(folder);
  }
  return _exists && platform.CanOpenForRead(path);
}
