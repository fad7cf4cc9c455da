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

/// Digits of a run's name (RunName on Windows: eight upper-case hexadecimal digits).
constexpr int RunNameDigits = 8;

/// True when `name` is InstallerFolderName's `base`, a blank and a run's name of eight
/// upper-case hexadecimal digits.
bool IsRunFolderName(const CStringW &name, const CStringW &base)
{
  if (name.GetLength() != base.GetLength() + 1 + RunNameDigits || name.Left(base.GetLength()).CompareNoCase(base) != 0 ||
    name.GetAt(base.GetLength()) != L' ')
    return false;
  for (int i = base.GetLength() + 1; i < name.GetLength(); ++i)
    if (name.GetAt(i) == 0 || !std::wcschr(L"0123456789ABCDEF", name.GetAt(i))) return false;
  return true;
}
} // namespace

CStringW GetInstallerTempFolder(ISetupPlatform &platform, const CStringW &productName)
{
  CStringW temp = platform.TempFolder();
  if (temp.IsEmpty()) return temp;
  CStringW run = platform.RunName();
  return temp + InstallerFolderName(productName) + (run.IsEmpty() ? CStringW() : L" " + run);
}

void RemoveEarlierInstallerTempFolders(ISetupPlatform &platform, const CStringW &productName)
{
  CStringW temp = platform.TempFolder();
  if (temp.IsEmpty()) return;
  CStringW base = InstallerFolderName(productName);
  CStringW own = GetInstallerTempFolder(platform, productName).Mid(temp.GetLength());
  for (const SetupFolderEntry &entry : platform.ListFolder(temp))
    if (entry.isFolder && IsRunFolderName(entry.name, base) && entry.name.CompareNoCase(own) != 0)
      DeleteDirectoryTree(platform.Removal(), temp + entry.name, true);
}
