// QFBankLog: the used-files log of a bank, a text file of names below "FilesUsed".
#include "El/QStream/bankLog.hpp"

#include <cstring>

#include "El/QStream/fileFind.hpp"
#include "Es/Strings/pathSeparator.hpp"

namespace
{
/// Size of the path and line buffers (1023 chars and the terminator).
constexpr int LogTextBuffer = 1024;

/// Creates every folder on `path` (the parts before each '\' or '/').
void CreateFoldersOf(const char *path)
{
  char folder[LogTextBuffer];
  for (const char *at = path; *at; ++at)
  {
    if (!IsPathSeparator(*at)) continue;
    size_t length = static_cast<size_t>(at - path);
    if (length == 0 || length >= sizeof(folder)) continue;
    std::memcpy(folder, path, length);
    folder[length] = 0;
    CreateFolder(folder);
  }
}
} // namespace

void QFBankLog::Open(const RString &prefix)
{
  Close();
  char path[LogTextBuffer] = "FilesUsed\\";
  StrAppendLimited(path, prefix.Data(), sizeof(path));
  size_t length = std::strlen(path);
  if (length > 0 && path[length - 1] == '\\') path[length - 1] = 0;
  StrAppendLimited(path, ".log", sizeof(path));
  CreateFoldersOf(path);

  if (FILE *old = OpenCFile(path, "r"))
  {
    char line[LogTextBuffer];
    while (std::fgets(line, sizeof(line), old))
    {
      size_t n = std::strlen(line);
      if (n > 0 && line[n - 1] == '\n') line[n - 1] = 0;
      _names.Append(RString(line));
    }
    std::fclose(old);
  }
  _file = OpenCFile(path, "a+");
}

void QFBankLog::LogFile(const char *name)
{
  if (!_file) return;
  for (const RString &known : _names)
    if (known == name) return;
  _names.Append(RString(name));
  std::fprintf(_file, "%s\n", name);
  std::fflush(_file);
}

void QFBankLog::Flush()
{
  if (_file) std::fflush(_file);
}

void QFBankLog::Close()
{
  if (_file) std::fclose(_file);
  _file = nullptr;
}
