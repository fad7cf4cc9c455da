// A path's folder and a command line's arguments.
#include "Setup/WinApp/pathText.hpp"

namespace
{
// Only space and tab count as blanks, as in the splitting described for CommandLineArgumentsOf.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
} // namespace

// ReverseFind gives -1 for a missing mark, so the later of the two marks wins. When neither is
// present, the answer is -1.
int LastPathSeparator(const CStringW &path)
{
  int backslash = path.ReverseFind(L'\\');
  int slash = path.ReverseFind(L'/');
  return backslash > slash ? backslash : slash;
}

// "C:\a\b.txt" gives "C:\a"; "C:\" gives "C:"; "b.txt" gives empty.
CStringW FolderOfPath(const CStringW &path)
{
  int separator = LastPathSeparator(path);
  return separator < 0 ? CStringW() : path.Left(separator);
}

// Backslashes are counted and written only when the next character is known. For example, a\"b
// becomes "a\\\"b": one backslash before a quote turns into three, then the quote.
CStringW QuotedArgument(const CStringW &argument)
{
  CStringW quoted = L"\"";
  int backslashes = 0;
  for (int i = 0; i < argument.GetLength(); ++i)
  {
    wchar_t c = argument.GetAt(i);
    if (c == L'\\')
    {
      ++backslashes;
      continue;
    }
    // Backslashes before a quotation mark escape it: each one doubled, and one more for it.
    int runs = c == L'"' ? 2 * backslashes + 1 : backslashes;
    for (int k = 0; k < runs; ++k) quoted += L'\\';
    quoted += c;
    backslashes = 0;
  }
  // Trailing backslashes come right before the closing mark, so all of them are doubled.
  for (int k = 0; k < 2 * backslashes; ++k) quoted += L'\\';
  return quoted + L"\"";
}

CStringW WithoutExtension(const CStringW &path)
{
  int dot = path.ReverseFind(L'.');
  // The dot counts only after the last separator: "C:\a.b\c" stays whole, and ".x" (dot at 0, no
  // separator) gives empty.
  return dot > LastPathSeparator(path) ? path.Left(dot) : path;
}

CStringW CommandLineArgumentsOf(const CStringW &commandLine)
{
  int at = 0;
  while (IsBlank(commandLine.GetAt(at))) ++at;
  if (commandLine.GetAt(at) == L'"')
  {
    // With no closing quote, the rest of the line is the name, and no arguments remain.
    int close = commandLine.Find(L'"', at + 1);
    at = close < 0 ? commandLine.GetLength() : close + 1;
  }
  else
    while (at < commandLine.GetLength() && !IsBlank(commandLine.GetAt(at))) ++at;
  while (IsBlank(commandLine.GetAt(at))) ++at;
  return commandLine.Mid(at);
}
