// Finding a source disc of the installation among the drives and beside the setup program.
#pragma once

#include "Setup/Setup/State/setupItems.hpp"
#include "Setup/Setup/State/setupPlatform.hpp"

/// Looks for `disc`: first on every drive, in the system's order, whose volume label equals the
/// disc's label (ignoring case; any drive when GTestVolumeLabel is false) and that holds the
/// marker file; then in the folders setupFolder + label and setupFolder + "..\" + label when
/// they are accessible and hold the marker file. True when found; `root` then holds the drive
/// root or that folder, with a trailing backslash. `setupFolder` ends with a backslash.
bool FindSourceDisc(ISetupPlatform &platform, const CCdRom &disc, CStringW &root, const CStringW &setupFolder);
