// The file test of the setup program natively: the path as UTF-8 with "\" read as "/".
#include "Setup/Setup/State/setupObject.hpp"

#include <cstdio>
#include <string>

#include "Setup/Common/textConvert.hpp"

bool CanOpenForRead(const CStringW &path)
{
  std::string local = WideToUtf8(path).Data();
  for (char &c : local)
    if (c == '\\') c = '/';
  FILE *file = std::fopen(local.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}
