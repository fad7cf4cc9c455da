// Plain-file helpers over the file server, and path and file-time conversions.
#include "El/QStream/plainFile.hpp"

#include <cstring>

#include "El/QStream/fileServer.hpp"
#include "El/QStream/qFStream.hpp"
#include "El/QStream/qOStream.hpp"

namespace
{
/// FILETIME of 1970-01-01 00:00:00.
constexpr uint64_t UnixEpochFileTime = 116444736000000000ull;
/// FILETIME units per second.
constexpr uint64_t FileTimeUnitsPerSecond = 10000000ull;
}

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
  GFileServerFunctions->FlushReadHandle(name);
  FileMakeWritable(name);
  return FileDelete(name);
}

bool PlainFileDelete(const char *name)
{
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
  if (ComparePrefixNoCase(source, destination) == 0 && std::strlen(source) == std::strlen(destination)) return;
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
  if (!text) return;
  for (; *text; ++text)
    if (*text == '/') *text = '\\';
}

int ComparePrefixNoCase(const char *text, const char *prefix)
{
  for (; *prefix; ++text, ++prefix)
  {
    unsigned char a = static_cast<unsigned char>(*text), b = static_cast<unsigned char>(*prefix);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    if (a != b) return 1;
  }
  return 0;
}

uint32_t FileTimeToSeconds(uint64_t fileTime)
{
  return static_cast<uint32_t>((fileTime - UnixEpochFileTime) / FileTimeUnitsPerSecond);
}

uint64_t SecondsToFileTime(uint32_t seconds)
{
  return (static_cast<uint64_t>(seconds) + UnixEpochFileTime / FileTimeUnitsPerSecond) * FileTimeUnitsPerSecond;
}
