// The companions of an installed file.
#include "Setup/Common/fileCompanions.hpp"

std::wstring CopyTempPath(const wchar_t *path) { return std::wstring(path) + CopyTempSuffix; }

std::wstring KeptAsidePath(const wchar_t *path, int index)
{
  std::wstring kept = std::wstring(path) + KeptAsideSuffix;
  // Index 0 gives the bare suffix; index 2 of "a.dll" gives "a.dll.gs~o2".
  return index == 0 ? kept : kept + std::to_wstring(index);
}

std::wstring PutBackPath(const wchar_t *path) { return std::wstring(path) + PutBackSuffix; }

std::vector<std::wstring> CompanionPaths(const wchar_t *path)
{
  std::vector<std::wstring> companions{CopyTempPath(path), PutBackPath(path)};
  // With KeptNameCount 3 this adds ".gs~o", ".gs~o1" and ".gs~o2" after the copy and put-back
  // names, five paths in all.
  for (int index = 0; index < KeptNameCount; ++index) companions.push_back(KeptAsidePath(path, index));
  return companions;
}
