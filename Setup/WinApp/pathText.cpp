// A path's folder and a command line's arguments.
#include "Setup/WinApp/pathText.hpp"

namespace
{
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
} // namespace

int LastPathSeparator(const CStringW &path)
{
  int backslash = path.ReverseFind(L'\\');
  int slash = path.ReverseFind(L'/');
  return backslash > slash ? backslash : slash;
}

CStringW FolderOfPath(const CStringW &path)
{
  int separator = LastPathSeparator(path);
  return separator < 0 ? CStringW() : path.Left(separator);
}

CStringW WithoutExtension(const CStringW &path)
{
  int dot = path.ReverseFind(L'.');
  return dot > LastPathSeparator(path) ? path.Left(dot) : path;
}

CStringW CommandLineArgumentsOf(const CStringW &commandLine)
{
  int at = 0;
  while (IsBlank(commandLine.GetAt(at))) ++at;
  if (commandLine.GetAt(at) == L'"')
  {
    int close = commandLine.Find(L'"', at + 1);
    at = close < 0 ? commandLine.GetLength() : close + 1;
  }
  else
    while (at < commandLine.GetLength() && !IsBlank(commandLine.GetAt(at))) ++at;
  while (IsBlank(commandLine.GetAt(at))) ++at;
  return commandLine.Mid(at);
}
