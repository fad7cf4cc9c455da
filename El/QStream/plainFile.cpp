// Plain-file helpers over the file server, and path helpers.
#include "El/QStream/plainFile.hpp"

#include <cstring>

#include "El/QStream/fileServer.hpp"
#include "El/QStream/qFStream.hpp"
#include "El/QStream/qOStream.hpp"
#include "Es/Strings/asciiNoCase.hpp"

// The file server opens a read handle and closes it at once; a handle that fails the check counts
// as missing.
bool PlainFileExists(const char *name)
{
  FileHandle handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle)) return false;
  GFileServerFunctions->CloseReadHandle(handle);
  return true;
}

int PlainFileSize(const char *name)
{
  FileHandle handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle)) return 0;
  uint32_t size = GFileServerFunctions->GetFileSize(handle);
  GFileServerFunctions->CloseReadHandle(handle);
  // A reported size of 0xFFFFFFFF gives 0, the same result as a file that cannot be opened.
  return size == 0xFFFFFFFFu ? 0 : static_cast<int>(size);
}

int PlainFileTimestamp(const char *name)
{
  FileHandle handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle)) return 0;
  unsigned long seconds = GFileServerFunctions->GetTimestamp(handle);
  GFileServerFunctions->CloseReadHandle(handle);
  return static_cast<int>(seconds);
}

bool PlainFileUnlink(const char *name)
{
  // The server forgets its read handle for this name before the attribute change and the delete.
  GFileServerFunctions->FlushReadHandle(name);
  FileMakeWritable(name);
  return FileDelete(name);
}

bool PlainFileDelete(const char *name)
{
  // A missing file counts as already deleted, so deleting twice still gives true.
  if (!PlainFileExists(name)) return true;
  return PlainFileUnlink(name);
}

bool PlainFileAccessible(const char *path)
{
  return FileAccessReadWrite(path);
}

bool PlainFileAttributeTest(const char *name)
{
  return FileAttributeTest(name);
}

void CopyPlainFile(const char *source, const char *destination)
{
  // Copying a file onto itself is skipped; the comparison is only on the text of the names.
  if (AsciiEqualsNoCase(source, destination)) return;
  QIFStream in;
  in.Open(source);
  QOFStream out(destination);
  in.CopyTo(out);
  out.Close();
  in.Close();
}

void ConvertSlashes(RString &out, const char *path)
{
  out = RString(path);
  char *text = out.MutableText();
  // Without writable text there is nothing to convert.
  if (!text) return;
  // Each '/' is replaced in place, so "a/b/c" becomes "a\b\c".
  for (; *text; ++text)
    if (*text == '/') *text = '\\';
}
