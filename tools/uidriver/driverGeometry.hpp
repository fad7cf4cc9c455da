// Where the controls of a dialog lie, for transcripts that check a layout (Windows only).
#pragma once

#include <string>
#include <vector>

#include "tools/uidriver/driverWindow.hpp"

/// One transcript line per visible control, "geometry #ID X Y W H" (its rectangle in the
/// window's client pixels), then "client W H" (the size of the client area), then "screen X Y
/// W H" (the window's rectangle on the screen, frame included).
std::vector<std::wstring> DescribeGeometry(const DriverWindow &window);
