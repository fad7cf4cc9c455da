// Control rectangles in client pixels, and the window's own on the screen.
#include "tools/uidriver/driverGeometry.hpp"

std::vector<std::wstring> DescribeGeometry(const DriverWindow &window)
{
  std::vector<std::wstring> lines;
  for (const DriverControl &control : window.controls)
  {
    RECT rect;
    // A control whose rectangle cannot be read is left out, so there may be fewer geometry lines
    // than controls.
    if (!GetWindowRect(control.hwnd, &rect)) continue;
    POINT corner = {rect.left, rect.top};
    // GetWindowRect gives screen coordinates, so only the corner is moved into client coordinates.
    // For example, a control at screen (410, 330) in a client area starting at screen (400, 300)
    // is written as 10 30. Width and height need no conversion.
    ScreenToClient(window.hwnd, &corner);
    lines.push_back(L"geometry #" + std::to_wstring(control.id) + L" " + std::to_wstring(corner.x) + L" " +
      std::to_wstring(corner.y) + L" " + std::to_wstring(rect.right - rect.left) + L" " +
      std::to_wstring(rect.bottom - rect.top));
  }
  RECT client;
  // GetClientRect's left and top are 0, so right and bottom are the client width and height.
  if (GetClientRect(window.hwnd, &client))
    lines.push_back(L"client " + std::to_wstring(client.right) + L" " + std::to_wstring(client.bottom));
  RECT screen;
  if (GetWindowRect(window.hwnd, &screen))
    lines.push_back(L"screen " + std::to_wstring(screen.left) + L" " + std::to_wstring(screen.top) + L" " +
      std::to_wstring(screen.right - screen.left) + L" " + std::to_wstring(screen.bottom - screen.top));
  return lines;
}
