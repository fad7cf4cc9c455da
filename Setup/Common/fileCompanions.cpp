// The companions of an installed file.
#include "Setup/Common/fileCompanions.hpp"

std::wstring CopyTempPath(const wchar_t *path) { return std::wstring(path) + CopyTempSuffix; }

std::wstring KeptAsidePath(const wchar_t *path) { return std::wstring(path) + KeptAsideSuffix; }
