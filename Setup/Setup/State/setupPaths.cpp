// The path helpers of the setup program.
#include "Setup/Setup/State/setupObject.hpp"

#include <cstring>
#include <cwchar>

#include "Es/Strings/pathSeparator.hpp"
#include "Setup/Common/removalActions.hpp"

void EnsureTrailingBackslash(CStringW &out, const CStringW &text)
{
  out = text;
  if (!out.IsEmpty() && !IsPathSeparator(out.GetAt(out.GetLength() - 1))) out += L'\\';
}

void RemoveTrailingBackslash(CStringW &out, const CStringW &text)
{
  out = text;
  // "C:\" keeps its backslash: without it the path would name the drive's current folder.
  if (out.GetLength() > 3 && IsPathSeparator(out.GetAt(out.GetLength() - 1))) out.Delete(out.GetLength() - 1);
}

const char *FileNamePart(const char *path)
{
  if (const char *slash = std::strrchr(path, '\\')) return slash + 1;
  if (path[0] != 0 && path[1] == ':') return path + 2;
  return path;
}

const char *FileExtensionPart(const char *path)
{
  const char *name = FileNamePart(path);
  const char *dot = std::strrchr(name, '.');
  return dot ? dot : name + std::strlen(name);
}

namespace
{
/// The installer folder's name without a run's: the product name with every ":" made a blank,
/// and " - Installer".
CStringW InstallerFolderName(const CStringW &productName)
{
  CStringW name = productName;
  name.Replace(L':', L' ');
  return name + L" - Installer";
}

} // namespace

CStringW GetInstallerTempFolder(ISetupPlatform &platform, const CStringW &productName)
{
  CStringW temp = platform.TempFolder();
  if (temp.IsEmpty()) return temp;
  CStringW run = platform.RunName();
  return temp + InstallerFolderName(productName) + (run.IsEmpty() ? CStringW() : L" " + run);
}
