// The uninstall program's command line and the file names it derives from its own path.
#include "Setup/UnInstall/uninstallCommandLine.hpp"

namespace
{
/// The argument that sets the upgrade mode.
const wchar_t UpgradeOption[] = L"-upgrade";
/// The mark in front of the log path; stage 1 gives it to stage 2.
const wchar_t LogPathMark[] = L"#@#";
constexpr int LogPathMarkLength = 3;
} // namespace

UninstallCommandLine ParseUninstallCommandLine(const CStringWArray &args)
{
  UninstallCommandLine line;
  for (const CStringW &arg : args)
  {
    if (arg.CompareNoCase(UpgradeOption) == 0)
      line.upgradeMode = true;
    else if (arg.GetLength() > LogPathMarkLength && arg.Left(LogPathMarkLength) == LogPathMark)
    {
      line.hasLog = true;
      line.logPath = arg.Mid(LogPathMarkLength);
    }
  }
  return line;
}

CStringW ReplaceExtension(const CStringW &path, const wchar_t *extension)
{
  int dot = path.ReverseFind(L'.');
  if (dot < 0 || dot < LastPathSeparator(path)) return path + L"." + extension;
  return path.Left(dot + 1) + extension;
}
