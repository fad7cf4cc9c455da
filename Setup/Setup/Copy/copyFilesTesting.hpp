// What the native body of copyFiles.hpp offers the tests: a device in the place of the disc.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// Makes DestinationFile::Open of `path` write to the device `device` (its file is still made
/// at `path`, and stays empty): "/dev/full" fails every write as a full disc, "/dev/null" takes
/// every byte and cannot be flushed to a disc. Null ends it for `path`.
void WriteDestinationTo(const CStringW &path, const char *device);
