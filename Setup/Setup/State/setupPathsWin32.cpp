// The file test of the setup program on Windows.
#include "Setup/Setup/State/setupObject.hpp"

#include <cstdio>

bool CanOpenForRead(const CStringW &path)
{
  FILE *file = _wfopen(path, L"rb");
  if (!file) return false;
  fclose(file);
  return true;
}
