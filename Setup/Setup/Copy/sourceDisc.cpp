// Finding a source disc: the drives first, then folders named like the disc beside the program.
#include "Setup/Setup/Copy/sourceDisc.hpp"

namespace
{
/// True when `folder` (with a trailing backslash) holds the disc's marker file.
bool HoldsMarker(ISetupPlatform &platform, const CCdRom &disc, const CStringW &folder)
{
  return platform.PathExists(folder + disc._markerFile);
}

/// The disc copied into `folder` (no trailing backslash): root := folder + "\".
bool FoundInFolder(ISetupPlatform &platform, const CCdRom &disc, const CStringW &folder, CStringW &root)
{
  if (!platform.IsAccessible(folder) || !HoldsMarker(platform, disc, folder + L"\\")) return false;
  root = folder + L"\\";
  return true;
}
} // namespace

bool FindSourceDisc(ISetupPlatform &platform, const CCdRom &disc, CStringW &root, const CStringW &setupFolder)
{
  for (const CStringW &drive : platform.DriveRoots())
  {
    bool labelMatches = !GTestVolumeLabel || platform.VolumeLabel(drive).CompareNoCase(disc._label) == 0;
    if (labelMatches && HoldsMarker(platform, disc, drive))
    {
      root = drive;
      return true;
    }
  }
  return FoundInFolder(platform, disc, setupFolder + disc._label, root) ||
    FoundInFolder(platform, disc, setupFolder + L"..\\" + disc._label, root);
}
